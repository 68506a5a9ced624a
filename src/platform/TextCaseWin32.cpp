#include "TextCase.h"

#include <string>

#include "WindowsApi.h"

namespace {

// The length of the valid UTF-8 sequence at `at`; 0 when none starts there. Windows' own
// decoder judges it, surrogates and overlong forms included.
std::size_t ValidSequenceAt(std::string_view text, std::size_t at) noexcept {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    if ((lead & 0xF0) == 0xE0) length = 3;
    if ((lead & 0xF8) == 0xF0) length = 4;
    if (length == 0 || at + length > text.size()) return 0;
    wchar_t wide[2];
    const int converted = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + at, static_cast<int>(length),
                                              wide, 2);
    return converted > 0 ? length : 0;
}

std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// Valid UTF-8 in lower case. U+0130 first becomes "i" with a combining dot above, as in the
// Unicode mappings, where Windows' own mapping differs between versions (Wine keeps it).
std::string LowerValid(std::string_view text) {
    std::wstring wide;
    for (const wchar_t character : Widen(text)) {
        if (character == L'\x0130') {
            wide += L"i\x0307";
        } else {
            wide += character;
        }
    }
    if (wide.empty()) return std::string(text);
    const int size = static_cast<int>(wide.size());
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(), size, nullptr, 0, nullptr,
                                     nullptr, 0);
    if (length <= 0) return std::string(text);
    std::wstring lowered(static_cast<std::size_t>(length), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(), size, lowered.data(), length, nullptr, nullptr,
                  0);
    return Narrow(lowered);
}

}  // namespace

std::string LowerCaseUtf8(std::string_view text) {
    std::string lowered;
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = ValidSequenceAt(text, at);
        if (length > 0) {
            at += length;
            continue;
        }
        // A byte that starts no valid sequence stays as it is.
        lowered += LowerValid(text.substr(runStart, at - runStart));
        lowered += text[at];
        runStart = ++at;
    }
    lowered += LowerValid(text.substr(runStart));
    return lowered;
}
