#include "ProcessProtection.h"

namespace platform {

// Windows lets only the user's own elevated or debugging processes read another's memory, and
// makes no core file unless the system is set up for crash dumps.
bool KeepMemoryPrivate() noexcept { return true; }

}  // namespace platform
