#include "SecureWipe.h"
#include "WindowLayer.h"

namespace ui_detail {

COLORREF ToColorRef(TColor color) noexcept {
    if (IsSystemColor(color)) return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0xFFFFFFu;
}

int ScreenPixelsPerInch() noexcept {
    HDC screen = GetDC(nullptr);
    const int density = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return density > 0 ? density : 96;
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    // The password box's text: the wide copy is wiped before it is freed.
    std::string narrow = Narrow(text);
    platform::SecureWipe(text);
    return narrow;
}

HICON ProgramIcon() noexcept {
    // The program's resources carry MAINICON; a test program without them gets the stock icon.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    return icon ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

HWND CreateChildWindow(DWORD extendedStyle, const wchar_t* windowClass, DWORD style, HWND parent, int id) noexcept {
    return CreateWindowExW(extendedStyle, windowClass, L"", style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing)) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = ProgramIcon();
    windowClass.hIconSm = ProgramIcon();
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass)) throw Exception("Cannot register the window class");
}

}  // namespace ui_detail
