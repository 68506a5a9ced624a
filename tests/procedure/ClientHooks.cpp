/*
 * Puts wrappers around three calls of the Firebird client library so that tests can run callbacks
 * before or after them. HookedClientLibrary copies the real function table, replaces three entries
 * and installs the copy as an override; the wrappers reach the real functions and the callbacks
 * through two globals. Two helpers find the installed client folder and build a private one out of
 * links to it.
 */
#include "ClientHooks.h"

#include <algorithm>

#include "IBErrors.h"

namespace fs = std::filesystem;

namespace procedure_test {

namespace {

// The client library's calls are plain functions: they find the hooks here.
const FbClientApi* g_real = nullptr;
// Shared by all instances: destroying one clears the callbacks for the others.
ClientHooks g_hooks;

ISC_STATUS Execute(ISC_STATUS* status, isc_tr_handle* transaction, isc_stmt_handle* statement, unsigned short version,
                   const XSQLDA* sqlda) {
    if (g_hooks.beforeExecute) g_hooks.beforeExecute();
    return g_real->isc_dsql_execute(status, transaction, statement, version, sqlda);
}

ISC_STATUS ServiceAttach(ISC_STATUS* status, unsigned short nameLength, const ISC_SCHAR* name, isc_svc_handle* handle,
                         unsigned short blockLength, const ISC_SCHAR* block) {
    const ISC_STATUS result = g_real->isc_service_attach(status, nameLength, name, handle, blockLength, block);
    if (g_hooks.afterServiceCall) g_hooks.afterServiceCall("attach", status);
    return result;
}

ISC_STATUS ServiceStart(ISC_STATUS* status, isc_svc_handle* handle, isc_resv_handle* reserved, unsigned short length,
                        const ISC_SCHAR* buffer) {
    const ISC_STATUS result = g_real->isc_service_start(status, handle, reserved, length, buffer);
    if (g_hooks.afterServiceCall) g_hooks.afterServiceCall("start", status);
    // The buffer is copied by length because it can hold NUL bytes. Success is worked out after
    // the first hook has run.
    if (g_hooks.afterServiceStart) g_hooks.afterServiceStart(std::string(buffer, length), !StatusFailed(status));
    return result;
}

}  // namespace

HookedClientLibrary::HookedClientLibrary() {
    g_real = &ClientLibrary::Acquire();
    hooked_ = *g_real;
    hooked_.isc_dsql_execute = Execute;
    hooked_.isc_service_attach = ServiceAttach;
    hooked_.isc_service_start = ServiceStart;
    override_ = std::make_unique<ClientLibrary::Override>(hooked_);
}

HookedClientLibrary::~HookedClientLibrary() {
    override_.reset();
    g_hooks = ClientHooks{};
}

ClientHooks& HookedClientLibrary::Hooks() noexcept { return g_hooks; }

fs::path ClientRoot() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
        const fs::path root = entry.path() / "firebird" / "3.0";
        if (fs::exists(root / "firebird.msg", error)) return root;
    }
    // An empty path means that no folder held firebird.msg.
    return {};
}

void PrivateClientFolder(const fs::path& folder, const fs::path& real, std::initializer_list<std::string_view> own) {
    // Deletes what the folder held; links from an earlier call are removed, not their targets.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(real)) {
        const std::string name = entry.path().filename().string();
        // Names in own are left for the caller to supply. Link targets begin with real, so a
        // relative path there would be resolved from folder.
        if (std::find(own.begin(), own.end(), name) == own.end()) fs::create_symlink(entry.path(), folder / name);
    }
}

}  // namespace procedure_test
