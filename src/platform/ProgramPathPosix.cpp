/*
 * Asks Linux's proc file system for the running program; any error gives an empty path.
 */
#include "ProgramPath.h"

#include <system_error>

namespace platform {

std::filesystem::path ProgramPath() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
}

}  // namespace platform
