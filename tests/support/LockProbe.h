#pragma once

#include <string>
#include <thread>

#include "MachineLock.h"

namespace testsupport {

// Whether another thread can take the machine-wide lock of `name` now (a named mutex is the
// holding thread's); it lets go of it at once if so.
inline bool FreeForAnotherThread(const std::string& name) {
    bool acquired = false;
    std::thread other([&] {
        platform::MachineLock lock;
        acquired = lock.TryAcquire(name);
    });
    other.join();
    return acquired;
}

}  // namespace testsupport
