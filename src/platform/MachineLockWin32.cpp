#include "MachineLock.h"

#include <string>

#include "AnsiText.h"
#include "Exception.h"
#include "WindowsApi.h"

namespace platform {

namespace {

[[noreturn]] void Fail(const std::string& name, DWORD error) {
    throw Exception("Cannot open the mutex " + name + " (error " + std::to_string(error) + ")");
}

}  // namespace

bool MachineLock::TryAcquire(std::string_view name) {
    Release();
    // "Global\": one namespace for every session of the machine, a remote desktop's too.
    const std::string object = "Global\\" + ObjectName(name);
    const std::wstring wide = WideFromUtf8(object);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!mutex) {
        const DWORD error = ::GetLastError();
        // Made by another user, whose default security lets others wait on it only.
        if (error == ERROR_ACCESS_DENIED) mutex = ::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, wide.c_str());
        if (!mutex) Fail(object, error == ERROR_ACCESS_DENIED ? ::GetLastError() : error);
    }
    switch (::WaitForSingleObject(mutex, 0)) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:  // its holder ended without letting go: the system did
            mutex_ = mutex;
            return true;
        case WAIT_TIMEOUT: ::CloseHandle(mutex); return false;
        default: {
            const DWORD error = ::GetLastError();
            ::CloseHandle(mutex);
            Fail(object, error);
        }
    }
}

void MachineLock::Release() noexcept {
    if (!mutex_) return;
    ::ReleaseMutex(static_cast<HANDLE>(mutex_));
    ::CloseHandle(static_cast<HANDLE>(mutex_));
    mutex_ = nullptr;
}

bool MachineLock::Held() const noexcept { return mutex_ != nullptr; }

}  // namespace platform
