/*
 * Lowers or compares text byte by byte; bytes outside A to Z, those of multibyte UTF-8 characters
 * included, must match exactly.
 */
#include "AsciiCase.h"

std::string AsciiLowerCase(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = AsciiLower(c);
    return lowered;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}
