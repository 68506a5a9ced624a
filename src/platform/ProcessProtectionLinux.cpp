#include "ProcessProtection.h"

#include <sys/prctl.h>

namespace platform {

bool KeepMemoryPrivate() noexcept { return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }

}  // namespace platform
