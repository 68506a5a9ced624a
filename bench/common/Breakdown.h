#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ApiTap.h"

namespace bench {

// The steps of one removal job, in the order the job runs them.
inline const std::vector<std::string>& JobSteps() {
    static const std::vector<std::string> steps = {"attach",
                                                   "information reads",
                                                   "service attach",
                                                   "shutdown",
                                                   "detach after shutdown",
                                                   "second attach",
                                                   "delete",
                                                   "commit",
                                                   "close",
                                                   "online request",
                                                   "service detach",
                                                   "error texts"};
    return steps;
}

// Adds up the time of the recorded client-library calls of one job by step (see JobSteps).
std::vector<std::pair<std::string, double>> StepTimes(const std::vector<ApiTap::Call>& calls);

// One line of JSON: the whole time, each step's, the time spent in the client library and the
// rest ("outside": the caller's own code between the calls).
std::string JobReport(double total, const std::vector<ApiTap::Call>& calls);

}  // namespace bench
