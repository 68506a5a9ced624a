#include "MachineLock.h"

#include <cstdint>
#include <utility>

#include "TextCase.h"

namespace platform {

namespace {

// Leaves room for a prefix within the 255 bytes of a file name and the 260 characters of an
// object name.
constexpr std::size_t kMaxEscaped = 200;
constexpr std::size_t kKeptOfLongName = 160;

bool Plain(unsigned char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

std::uint64_t Fnv1a(std::string_view text) noexcept {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string MachineLock::ObjectName(std::string_view name) {
#ifdef _WIN32
    const std::string folded = LowerCaseUtf8(name);
    name = folded;
#endif
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped = "usuwanie-";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (Plain(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    if (escaped.size() <= kMaxEscaped) return escaped;
    escaped.resize(kKeptOfLongName);
    escaped += '-';
    const std::uint64_t hash = Fnv1a(name);
    for (int shift = 60; shift >= 0; shift -= 4) escaped += kHex[(hash >> shift) & 0x0F];
    return escaped;
}

MachineLock::MachineLock(MachineLock&& other) noexcept { *this = std::move(other); }

MachineLock& MachineLock::operator=(MachineLock&& other) noexcept {
    if (this == &other) return *this;
    Release();
#ifdef _WIN32
    mutex_ = std::exchange(other.mutex_, nullptr);
#else
    descriptor_ = std::exchange(other.descriptor_, -1);
    path_ = std::move(other.path_);
    other.path_.clear();
#endif
    return *this;
}

MachineLock::~MachineLock() { Release(); }

}  // namespace platform
