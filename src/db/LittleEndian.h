#pragma once

#include <cstddef>
#include <cstdint>

// The unsigned number in `count` bytes (at most 4) at `bytes`, low byte first, as the server
// writes the lengths and values of its information answers. Not the client library's
// isc_portable_integer: that one is a call into the library, and it reads its last byte as signed.
constexpr std::uint32_t ReadLittleEndian(const char* bytes, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count && i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}
