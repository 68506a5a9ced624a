#include "Breakdown.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace bench {

namespace {

// Both counters belong to the caller and carry over from call to call; failed attaches and starts
// count as well.
std::string StepOf(const ApiTap::Call& call, int& attaches, int& serviceStarts) {
    const std::string name = call.name;
    // Uses the count before this call, so an information request after the first attach belongs to
    // "attach" and one after the second to "second attach".
    const char* attachStep = attaches <= 1 ? "attach" : "second attach";
    if (name == "isc_attach_database") return ++attaches == 1 ? "attach" : "second attach";
    // The detail is escaped text, so the prefix compares the four visible characters \x04, not a
    // byte of value 4.
    if (name == "isc_database_info")
        // isc_info_db_id asks for the file and site names; anything else belongs to the open.
        return call.detail.rfind("items=\\x04", 0) == 0 ? "information reads" : attachStep;
    if (name == "isc_service_attach") return "service attach";
    if (name == "isc_service_start") return ++serviceStarts == 1 ? "shutdown" : "online request";
    if (name == "isc_service_detach") return "service detach";
    // With one attach so far this is the detach that follows the shutdown; after a second attach
    // it is part of closing.
    if (name == "isc_detach_database") return attaches <= 1 ? "detach after shutdown" : "close";
    if (name == "isc_commit_retaining") return "commit";
    if (name == "isc_start_multiple" || name.rfind("isc_dsql_", 0) == 0)
        return name == "isc_dsql_free_statement" ? "close" : "delete";
    if (name == "isc_commit_transaction" || name == "isc_rollback_transaction" || name == "isc_rollback_retaining")
        return "close";
    return "error texts";
}

std::string Number(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

}  // namespace

std::vector<std::pair<std::string, double>> StepTimes(const std::vector<ApiTap::Call>& calls) {
    std::map<std::string, double> sums;
    int attaches = 0;
    int serviceStarts = 0;
    for (const ApiTap::Call& call : calls) sums[StepOf(call, attaches, serviceStarts)] += call.end - call.start;
    std::vector<std::pair<std::string, double>> ordered;
    // Indexing creates a zero for a step that had no calls, so the result has the same steps in
    // the same order each time. A name from StepOf that JobSteps lacks would be dropped here.
    for (const std::string& step : JobSteps()) ordered.emplace_back(step, sums[step]);
    return ordered;
}

std::string JobReport(double total, const std::vector<ApiTap::Call>& calls) {
    double library = 0;
    std::string steps;
    for (const auto& [step, seconds] : StepTimes(calls)) {
        library += seconds;
        steps += (steps.empty() ? "\"" : ", \"") + step + "\": " + Number(seconds);
    }
    return "{\"total\": " + Number(total) + ", \"library\": " + Number(library) +
           ", \"outside\": " + Number(total - library) + ", \"calls\": " + std::to_string(calls.size()) +
           ", \"steps\": {" + steps + "}}";
}

}  // namespace bench
