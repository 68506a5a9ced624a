// Prints the message boxes that show on the Windows desktop, one line each, for the shell
// tests of the real program: "CAPTION|TEXT", both read with GetWindowTextW and written in
// UTF-8, with a carriage return as \r and a line feed as \n. The text is that of the box's
// static controls other than its icon.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring Text(HWND window) {
    wchar_t buffer[4096];
    const int length = GetWindowTextW(window, buffer, 4096);
    return std::wstring(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

BOOL CALLBACK Child(HWND window, LPARAM text) {
    wchar_t name[64];
    GetClassNameW(window, name, 64);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (std::wstring(name) == L"Static" && (style & SS_TYPEMASK) != SS_ICON)
        *reinterpret_cast<std::wstring*>(text) += Text(window);
    return TRUE;
}

BOOL CALLBACK TopLevel(HWND window, LPARAM) {
    wchar_t name[64];
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    std::wstring text;
    EnumChildWindows(window, Child, reinterpret_cast<LPARAM>(&text));
    std::printf("%s|%s\n", Escaped(Utf8(Text(window))).c_str(), Escaped(Utf8(text)).c_str());
    return TRUE;
}

}  // namespace

int main() {
    EnumWindows(TopLevel, 0);
    return 0;
}
