#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "FbClientApi.h"

namespace bench {

// A table of entry points that forwards every call to the real library and records it: which
// entry point, when it started and ended (steady clock, seconds), whether the status held an
// error, and the blocks and texts it was given, with the password masked.
class ApiTap {
public:
    struct Call {
        const char* name;
        double start;
        double end;
        bool failed;
        std::string detail;
    };

    // Starts forwarding to `real` and returns the tapping table. One tap per process.
    static const FbClientApi& Install(const FbClientApi& real, std::string secret);

    static const std::vector<Call>& Calls();
    static void Clear();

    // One line per call, without times: what a second run of the same sequence must repeat.
    static void WriteTrace(std::ostream& out);
};

// Seconds on the steady clock.
double Now();

}  // namespace bench
