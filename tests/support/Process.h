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
                         const std::map<std::string, std::string>& setEnv = {},
                         const std::string& input = {});

}  // namespace testsupport
