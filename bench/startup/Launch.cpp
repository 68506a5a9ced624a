// Starts a Qt program with the first-paint shim preloaded and reports how long it took from
// the spawn to its first paint, and its peak resident memory by then. Prints one line of JSON.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Must stay on the clock the shim uses: CLOCK_MONOTONIC is common to the processes of one system,
// so a time taken there can be subtracted from one taken here.
long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: bench_launch SHIM OUT_FILE PROGRAM [ARGUMENTS...]\n";
        return 2;
    }
    const std::string shim = argv[1];
    const std::string out = argv[2];
    // A result left by an earlier run would otherwise be read as this one's. A file that does not
    // exist is no error.
    std::remove(out.c_str());

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Inherited values are dropped so that each name occurs once, with the value appended
        // below.
        if (text.rfind("LD_PRELOAD=", 0) == 0 || text.rfind("BENCH_PAINT_OUT=", 0) == 0) continue;
        environment.push_back(text);
    }
    environment.push_back("LD_PRELOAD=" + shim);
    environment.push_back("BENCH_PAINT_OUT=" + out);
    std::vector<char*> envp;
    // These pointers lead into the strings, so the vector must not change from here until the
    // spawn.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const long long start = MonotonicNs();
    pid_t pid = 0;
    // argv + 3 starts with the program's path and already ends in a null pointer. posix_spawn
    // returns the error number itself and does not search PATH.
    if (const int failed = posix_spawn(&pid, argv[3], nullptr, nullptr, argv + 3, envp.data())) {
        std::cerr << "bench_launch: " << argv[3] << ": " << std::strerror(failed) << '\n';
        return 1;
    }
    // A program that never paints is ended after 30 s.
    int status = 0;
    // waitpid gives 0 while the child runs. The 1 ms polling does not blur the result, since the
    // shim records the paint time itself.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 30000) {
            kill(pid, SIGKILL);
            // Collects the killed child so that it does not remain as a zombie.
            waitpid(pid, &status, 0);
            std::cerr << "bench_launch: " << argv[3] << " did not paint within 30 s\n";
            return 1;
        }
        usleep(1000);
    }

    std::ifstream result(out);
    long long painted = 0;
    long kib = 0;
    std::string call;
    // Success is judged by the three fields in the file, not by the exit status.
    if (!(result >> painted >> kib >> call)) {
        std::cerr << "bench_launch: " << argv[3] << " ended without painting (status " << status << ")\n";
        return 1;
    }
    // Nanoseconds become seconds: a difference of 250000000 prints as 0.250000.
    std::printf("{\"first_paint\": %.6f, \"peak_kib\": %ld, \"call\": \"%s\"}\n",
                static_cast<double>(painted - start) / 1e9, kib, call.c_str());
    return 0;
}
