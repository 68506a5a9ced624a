#pragma once

#include <filesystem>

namespace platform {

// The file of the running program, as the system knows it (not argv[0]); empty when the system
// does not say.
std::filesystem::path ProgramPath();

}  // namespace platform
