#pragma once

#include <cstddef>
#include <string_view>

namespace testsupport {

// How many times `needle` occurs in this process's own memory, read as another process would
// see it (through /proc/self/mem): every readable mapping, the part of the stack that is in
// use, and not the occurrence at `needle`'s own address. Linux only.
std::size_t CopiesInProcessMemory(std::string_view needle);

}  // namespace testsupport
