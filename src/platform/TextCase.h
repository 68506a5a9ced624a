#pragma once

#include <string>
#include <string_view>

// UTF-8 text with every letter in lower case by the Unicode simple mappings (U+0130 becomes
// "i" with a combining dot above). Bytes that are not valid UTF-8 stay as they are.
std::string LowerCaseUtf8(std::string_view text);

// The letters A to Z in lower case, every other character (or byte, or code point) as it is:
// for names that are ASCII by definition, whatever the locale.
template <class Character>
constexpr Character AsciiLower(Character c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<Character>(c - 'A' + 'a') : c;
}
std::string AsciiLowerCase(std::string_view text);
// Equal but for the case of the letters A to Z.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b) noexcept;
