#include "ProcessMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool readable = false;
    std::string name;
};

bool ParseMapping(const std::string& line, Mapping& mapping) {
    std::istringstream in(line);
    std::string range, permissions, offset, device, inode;
    if (!(in >> range >> permissions >> offset >> device >> inode)) return false;
    std::getline(in >> std::ws, mapping.name);
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) return false;
    mapping.start = std::stoull(range.substr(0, dash), nullptr, 16);
    mapping.end = std::stoull(range.substr(dash + 1), nullptr, 16);
    mapping.readable = !permissions.empty() && permissions[0] == 'r';
    return true;
}

// Counts the occurrences of `needle` in [from, to) of the process, read through `memory` in
// chunks of `buffer`; `own` is the address whose occurrence is not a copy.
std::size_t CopiesInRange(int memory, char* buffer, std::size_t bufferSize, std::uintptr_t from, std::uintptr_t to,
                          std::string_view needle, std::uintptr_t own) {
    std::size_t copies = 0;
    // Chunks overlap by the needle's length less one, so that no occurrence is cut in two.
    while (from + needle.size() <= to) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uintptr_t>(bufferSize, to - from));
        const ssize_t got = ::pread(memory, buffer, size, static_cast<off_t>(from));
        if (got < static_cast<ssize_t>(needle.size())) break;
        const std::string_view chunk(buffer, static_cast<std::size_t>(got));
        for (std::size_t at = chunk.find(needle); at != std::string_view::npos; at = chunk.find(needle, at + 1))
            if (from + at != own) ++copies;
        if (static_cast<std::size_t>(got) < size || from + size >= to) break;
        from += size - (needle.size() - 1);
    }
    return copies;
}

}  // namespace

std::size_t CopiesInProcessMemory(std::string_view needle) {
    if (needle.empty()) return 0;
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    // The reading buffer holds what it read, so its own bytes are left out of the scan. The kernel
    // may have merged it with the anonymous mapping next to it, so only its range is left out.
    void* mapped = ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("no buffer for the memory scan");
    auto* buffer = static_cast<char*>(mapped);
    const auto bufferStart = reinterpret_cast<std::uintptr_t>(buffer);
    const auto bufferEnd = bufferStart + kChunk;
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    std::ifstream maps("/proc/self/maps");
    if (memory < 0 || !maps) {
        if (memory >= 0) ::close(memory);
        ::munmap(mapped, kChunk);
        throw std::runtime_error("the process's memory cannot be read");
    }

    // Below this frame the stack holds only the remains of calls that have returned.
    volatile char here = 0;
    const auto stackInUse = reinterpret_cast<std::uintptr_t>(&here);
    const auto own = reinterpret_cast<std::uintptr_t>(needle.data());

    std::size_t copies = 0;
    std::size_t mappings = 0;
    std::string line;
    while (std::getline(maps, line)) {
        Mapping mapping;
        if (!ParseMapping(line, mapping) || !mapping.readable) continue;
        if (mapping.name == "[vvar]" || mapping.name == "[vsyscall]") continue;
        ++mappings;
        std::uintptr_t from = mapping.start;
        if (mapping.name == "[stack]" && stackInUse > from && stackInUse < mapping.end) from = stackInUse;
        const std::uintptr_t to = mapping.end;
        if (bufferEnd <= from || bufferStart >= to) {
            copies += CopiesInRange(memory, buffer, kChunk, from, to, needle, own);
        } else {
            if (from < bufferStart) copies += CopiesInRange(memory, buffer, kChunk, from, bufferStart, needle, own);
            if (bufferEnd < to) copies += CopiesInRange(memory, buffer, kChunk, bufferEnd, to, needle, own);
        }
    }
    ::close(memory);
    std::memset(buffer, 0, kChunk);
    ::munmap(mapped, kChunk);
    if (mappings == 0) throw std::runtime_error("no readable mapping in /proc/self/maps");
    return copies;
}

}  // namespace testsupport
