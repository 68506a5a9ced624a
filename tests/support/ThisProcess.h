#pragma once

#ifdef _WIN32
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

}  // namespace testsupport
