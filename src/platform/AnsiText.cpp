#include "AnsiText.h"

#include "SecureWipe.h"
#include "WindowsApi.h"

namespace platform {

#ifdef _WIN32

namespace {

int Length(std::size_t size) { return static_cast<int>(size); }

std::optional<std::wstring> Widen(UINT codePage, DWORD flags, std::string_view text) {
    // The system call answers 0 for an empty text as well as for a failure, so empty is settled
    // first.
    if (text.empty()) return std::wstring();
    const int size = ::MultiByteToWideChar(codePage, flags, text.data(), Length(text.size()), nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), Length(text.size()), wide.data(), size);
    return wide;
}

// `usedDefault` is null for the code pages that refuse it (UTF-8 among them).
std::optional<std::string> Narrow(UINT codePage, DWORD flags, std::wstring_view wide, BOOL* usedDefault) {
    if (wide.empty()) return std::string();
    const int size =
        ::WideCharToMultiByte(codePage, flags, wide.data(), Length(wide.size()), nullptr, 0, nullptr, usedDefault);
    if (size <= 0 || (usedDefault && *usedDefault)) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), Length(wide.size()), text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace

std::optional<std::string> ToAnsi(std::string_view utf8) {
    std::optional<std::wstring> wide = Widen(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
    if (!wide) return std::nullopt;
    // The text may be a password: the wide copy is wiped before it is freed.
    const UINT codePage = ::GetACP();
    std::optional<std::string> ansi;
    if (codePage == CP_UTF8) {
        ansi = std::string(utf8);
    } else {
        BOOL usedDefault = FALSE;
        ansi = Narrow(codePage, WC_NO_BEST_FIT_CHARS, *wide, &usedDefault);
    }
    SecureWipe(*wide);
    return ansi;
}

std::string FromAnsi(std::string_view ansi) { return Utf8FromWide(Widen(CP_ACP, 0, ansi).value_or(std::wstring())); }

std::wstring WideFromUtf8(std::string_view utf8) { return Widen(CP_UTF8, 0, utf8).value_or(std::wstring()); }

std::string Utf8FromWide(std::wstring_view wide) { return Narrow(CP_UTF8, 0, wide, nullptr).value_or(std::string()); }

#else

std::optional<std::string> ToAnsi(std::string_view utf8) { return std::string(utf8); }

std::string FromAnsi(std::string_view ansi) { return std::string(ansi); }

#endif

}  // namespace platform
