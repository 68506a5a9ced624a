#pragma once

#include <string>
#include <string_view>

namespace platform {

// A lock that at most one process of this machine holds at a time, named by a text (a
// database's file name): on Windows a named mutex in the machine-wide namespace, on Linux an
// flock(2) on a file under the system's lock folder, /run/lock. The system lets go of it when
// the holding process ends, however it ends. It never waits: a lock that another process holds
// is reported as such.
class MachineLock {
public:
    MachineLock() noexcept = default;
    ~MachineLock();
    MachineLock(MachineLock&& other) noexcept;
    MachineLock& operator=(MachineLock&& other) noexcept;
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;

    // Takes the lock named `name`, letting go of one held before. False when another process
    // holds it. Throws Exception when the lock cannot be made at all.
    bool TryAcquire(std::string_view name);
    // Lets go of the lock; nothing happens when none is held.
    void Release() noexcept;
    bool Held() const noexcept;

    // The name of the system object behind `name`: only letters, digits, ".", "_" and "-",
    // every other byte as "%" and two hex digits; a long name is cut and a hash of the whole
    // of it appended, so that it fits a file or object name. Windows compares file names
    // without case, so there the name is in lower case first.
    static std::string ObjectName(std::string_view name);

private:
#ifdef _WIN32
    void* mutex_ = nullptr;
#else
    int descriptor_ = -1;
    std::string path_;
#endif
};

}  // namespace platform
