#pragma once
// Pieces of a regedit export of the program's key, for the tests of the .reg parser and of the
// settings store that reads such files.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Utf8.h"

namespace regtest {

// The key line that the values follow.
inline const std::string kKeyLine = "[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\n";

// The byte-order mark before a UTF-16LE export.
inline const std::string kUtf16Bom = "\xFF\xFE";

// UTF-8 text as UTF-16LE bytes, the form regedit exports.
inline std::string Utf16Le(std::string_view utf8) {
    std::string out;
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = platform::DecodeUtf8(utf8, i, code);
        if (length == 0) throw std::invalid_argument("the test's text is not UTF-8");
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
        i += length;
    }
    return out;
}

}  // namespace regtest
