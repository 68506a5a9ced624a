/*
 * Writes the code point as UTF-16, has Windows lower it by the invariant locale's rules and joins
 * the result into one code point again.
 */
#include "TextCaseMapping.h"

#include "WindowsApi.h"

char32_t LowerCodePoint(char32_t code) noexcept {
    // One code point as UTF-16: one unit, or a surrogate pair above the basic plane.
    wchar_t units[2];
    int count = 1;
    if (code < 0x10000) {
        units[0] = static_cast<wchar_t>(code);
    } else {
        // U+10400 leaves the offset 0x400, which gives the pair 0xD801, 0xDC00.
        const char32_t offset = code - 0x10000;
        units[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
        count = 2;
    }
    wchar_t lowered[2];
    const int length =
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, count, lowered, 2, nullptr, nullptr, 0);
    if (length == 1) return static_cast<char32_t>(static_cast<unsigned short>(lowered[0]));
    if (length == 2 && lowered[0] >= 0xD800 && lowered[0] < 0xDC00)
        return 0x10000 + ((static_cast<char32_t>(lowered[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(lowered[1]) - 0xDC00);
    // A failed call returns length 0 and also ends here, with the character unchanged.
    return code;
}
