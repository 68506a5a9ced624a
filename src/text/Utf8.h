#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 sequence at `at` of `text`, its code point in `code`; 0
// when none starts there (a stray or missing continuation byte, an overlong form, a surrogate,
// a code point above U+10FFFF, or the text ending inside the sequence).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& code) noexcept;

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace platform
