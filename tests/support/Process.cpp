/*
 * Starts child programs with posix_spawnp and collects their output through pipes. Both ways of
 * starting one build the environment and argument arrays, spawn, then close the pipe ends that
 * belong to the child. RunProcess does the rest in one call: it feeds the input, reads to the end
 * and reaps the child. ChildProcess keeps the pid and the pipe instead, so that its methods can be
 * called while the child runs; ended_ records that the pid has been reaped.
 */
#include "Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace testsupport {

namespace {

// This process's environment with `setEnv` applied: an empty value removes the variable.
std::vector<std::string> Environment(const std::map<std::string, std::string>& setEnv) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Names in setEnv are left out here even when they get a new value below, so that an
        // override never sits beside the inherited entry.
        if (!setEnv.count(name)) envStrings.push_back(entry);
    }
    for (const auto& [name, value] : setEnv)
        if (!value.empty()) envStrings.push_back(name + "=" + value);
    return envStrings;
}

// The pointers borrow the strings' buffers, so `strings` must outlive them unchanged. The null
// entry ends the array, as the spawn call requires.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const auto& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// An exit with 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& setEnv,
                         const std::string& input) {
    const std::vector<std::string> envStrings = Environment(setEnv);
    std::vector<char*> argv = Pointers(arguments), envp = Pointers(envStrings);

    int in[2], out[2];
    // Close-on-exec keeps these descriptors out of the child, which gets only the dup2 copies;
    // holding in[1] itself, it would never see its input end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // While this process held the write end open, the read loop below would never reach the end of
    // the output.
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(rc));
    }

    // Feed the input from another thread so that a chatty child cannot dead-lock on a full pipe.
    std::thread writer([fd = in[1], &input] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = write(fd, input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(fd);
    });
    ProcessResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    writer.join();
    int status = 0;
    // The wait follows the draining of the output: a child blocked on a full pipe would never
    // exit.
    waitpid(pid, &status, 0);
    result.exitCode = ExitCode(status);
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& setEnv) {
    const std::vector<std::string> envStrings = Environment(setEnv);
    std::vector<char*> argv = Pointers(arguments), envp = Pointers(envStrings);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(rc));
    }
    pid_ = pid;
    output_ = out[0];
}

ChildProcess::~ChildProcess() {
    if (!ended_) {
        Kill(SIGKILL);
        Wait();
    }
    close(output_);
}

// Reading "ab\ncd" returns "ab" and keeps "cd" in pending_; once the stream has ended, the next
// call returns "cd" and later ones an empty string.
std::string ChildProcess::ReadLine() {
    for (;;) {
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        char buffer[512];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) return std::exchange(pending_, {});
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

void ChildProcess::Kill(int signal) {
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (!ended_) ::kill(pid_, signal);
}

int ChildProcess::Wait() {
    if (ended_) return exitCode_;
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    exitCode_ = ExitCode(status);
    return exitCode_;
}

}  // namespace testsupport
