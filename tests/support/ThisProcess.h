#pragma once

#ifdef _WIN32
#include <filesystem>
#include <string>

#include "WindowsApi.h"
#else
#include <unistd.h>
#endif

namespace testsupport {

// The test process's own id, for names that another test process running at the same time
// must not take.
inline int ThisProcessId() {
#ifdef _WIN32
    return static_cast<int>(::GetCurrentProcessId());
#else
    return static_cast<int>(::getpid());
#endif
}

#ifdef _WIN32
// The folder of the test program, beside which lie the programs and libraries it starts or
// loads; empty when the system does not tell it.
inline std::filesystem::path ThisProgramFolder() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return length > 0 ? std::filesystem::path(std::wstring(self, length)).parent_path() : std::filesystem::path();
}
#endif

}  // namespace testsupport
