// The real client library with break-in points in its calls, for what must happen at an exact
// step of a run, and a client library's folder of the test's own.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "ClientLibrary.h"

namespace procedure_test {

struct ClientHooks {
    // Before each statement's execute.
    std::function<void()> beforeExecute;
    // After each service request, with its buffer and whether it succeeded.
    std::function<void(const std::string& buffer, bool succeeded)> afterServiceStart;
    // After each service attach ("attach") and request ("start"), with the call's status.
    std::function<void(const char* call, const ISC_STATUS* status)> afterServiceCall;
};

// While it lives, the database components made get the real client library with the calls of
// Hooks() around its execute, service attach and service request. A fixture's member: made
// before the window, whose components take the library's table when they are made, and gone
// after it. One at a time.
class HookedClientLibrary {
public:
    HookedClientLibrary();
    // Clears the hooks.
    ~HookedClientLibrary();
    HookedClientLibrary(const HookedClientLibrary&) = delete;
    HookedClientLibrary& operator=(const HookedClientLibrary&) = delete;

    ClientHooks& Hooks() noexcept;

private:
    FbClientApi hooked_;
    std::unique_ptr<ClientLibrary::Override> override_;
};

// The client library's folder (messages, plugins, configuration) as Debian installs it, or
// empty when there is none.
std::filesystem::path ClientRoot();

// Makes `folder` afresh with a link to each entry of the client library's folder `real` but
// those named in `own`, which the caller writes: a client library (or server) given this folder
// reads the caller's configuration.
void PrivateClientFolder(const std::filesystem::path& folder, const std::filesystem::path& real,
                         std::initializer_list<std::string_view> own);

}  // namespace procedure_test
