#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts inside the program are UTF-8. The client library takes and gives 8-bit text in the
// system's ANSI code page: on Windows that is the code page of the machine (1250 on a Polish
// one), on POSIX it is the locale's, UTF-8 here, so the conversion is the identity there.
namespace platform {

// `utf8` in the ANSI code page; nothing when it holds a character that the code page cannot
// hold (no best-fit look-alike and no "?" stands in), or when it is not UTF-8.
std::optional<std::string> ToAnsi(std::string_view utf8);

// An ANSI text in UTF-8. Every byte of the code page has a character.
std::string FromAnsi(std::string_view ansi);

#ifdef _WIN32
// Between UTF-8 and the UTF-16 of the W functions. A byte that is not UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
#endif

}  // namespace platform
