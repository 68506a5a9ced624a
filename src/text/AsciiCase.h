#pragma once

#include <string>
#include <string_view>

// The letters A to Z in lower case, every other character (or byte, or code point) as it is:
// for names that are ASCII by definition, whatever the locale.
template <class Character>
constexpr Character AsciiLower(Character c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<Character>(c - 'A' + 'a') : c;
}
std::string AsciiLowerCase(std::string_view text);
// Equal but for the case of the letters A to Z.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b) noexcept;
