#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs a program found on PATH with `arguments`, the test's environment changed by `setEnv`
// (an empty value removes the variable), `input` on its standard input. Waits for its end.
ProcessResult RunProcess(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& setEnv = {}, const std::string& input = {});

// A program started and left running, with its standard output read line by line. The
// destructor kills it (SIGKILL) if it still runs, and waits for it.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& setEnv = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its standard output, without the line feed; empty once it is closed.
    std::string ReadLine();
    void Kill(int signal);
    // Waits for its end: the exit code, or 128 and the signal's number.
    int Wait();

private:
    int pid_ = -1;
    int output_ = -1;
    std::string pending_;
    bool ended_ = false;
    int exitCode_ = -1;
};

}  // namespace testsupport
