#pragma once

#include <optional>
#include <string>

namespace platform {

// A library of the other processor architecture than the program's (32-bit beside a 64-bit
// program, or 64-bit beside a 32-bit one), which the program cannot load.
struct OtherArchitectureLibrary {
    std::string folder;  // UTF-8, as the user finds it
    int bits;            // 32 or 64: the build of the program that can load it
};

// Looks for the file `name` of the other architecture where the user may have put it for this
// program: beside the program, in the other architecture's system folder (a 64-bit program
// never looks in SysWOW64, a 32-bit one never in the 64-bit System32), and in the folders of
// PATH. The first one found, or nothing (always nothing outside Windows).
std::optional<OtherArchitectureLibrary> FindOtherArchitectureLibrary(const std::string& name);

}  // namespace platform
