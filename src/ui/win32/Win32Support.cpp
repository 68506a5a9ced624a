#include "SecureWipe.h"
#include "WindowLayer.h"

namespace ui_detail {

COLORREF ToColorRef(TColor color) noexcept {
    // The low byte of a system colour is its GetSysColor index; for other colours the mask keeps
    // just the three RGB bytes.
    if (IsSystemColor(color)) return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0xFFFFFFu;
}

int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    if (!screen) throw Exception("Cannot read the screen's density");
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return density > 0 ? density : 96;
}

namespace {

// user32's functions of Windows 10 1607 and later, looked up once: the program also runs on
// Windows 7 and 8, which lack them.
struct PerMonitorApi {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    using GetWindowDpiAwarenessContextFunction = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using GetAwarenessFromDpiAwarenessContextFunction = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);

    GetDpiForWindowFunction getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    AdjustWindowRectExForDpiFunction adjustWindowRectExForDpi =
        User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    GetWindowDpiAwarenessContextFunction getWindowDpiAwarenessContext =
        User32Function<GetWindowDpiAwarenessContextFunction>("GetWindowDpiAwarenessContext");
    GetAwarenessFromDpiAwarenessContextFunction getAwarenessFromDpiAwarenessContext =
        User32Function<GetAwarenessFromDpiAwarenessContextFunction>("GetAwarenessFromDpiAwarenessContext");
};

const PerMonitorApi& PerMonitor() noexcept {
    static const PerMonitorApi api;
    return api;
}

// Whether Windows draws the window's frame at the window's own density.
bool FrameFollowsWindowDensity(HWND window) noexcept {
    const PerMonitorApi& api = PerMonitor();
    if (!api.adjustWindowRectExForDpi || !api.getWindowDpiAwarenessContext || !api.getAwarenessFromDpiAwarenessContext)
        return false;
    return api.getAwarenessFromDpiAwarenessContext(api.getWindowDpiAwarenessContext(window)) ==
           DPI_AWARENESS_PER_MONITOR_AWARE;
}

}  // namespace

int WindowPixelsPerInch(HWND window) {
    if (const auto getDpiForWindow = PerMonitor().getDpiForWindow) {
        if (const UINT density = getDpiForWindow(window); density > 0) return static_cast<int>(density);
    }
    return ScreenPixelsPerInch();
}

SIZE OuterSize(HWND window, SIZE client, int pixelsPerInch) {
    RECT outer{0, 0, client.cx, client.cy};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const BOOL adjusted =
        FrameFollowsWindowDensity(window)
            ? PerMonitor().adjustWindowRectExForDpi(&outer, style, FALSE, extended, static_cast<UINT>(pixelsPerInch))
            : AdjustWindowRectEx(&outer, style, FALSE, extended);
    if (!adjusted) throw Exception("Cannot size the window's frame");
    return {outer.right - outer.left, outer.bottom - outer.top};
}

HDC WindowDC::Get(HWND window) {
    HDC dc = GetDC(window);
    if (!dc) throw Exception("Cannot draw in the window");
    return dc;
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

HICON ProgramIcon(int widthMetric, int heightMetric) noexcept {
    // The program's resources carry MAINICON; a test program without them gets the stock icon.
    // Loaded at the size asked for, so that the small one is made once, from the image itself.
    const int width = GetSystemMetrics(widthMetric);
    const int height = GetSystemMetrics(heightMetric);
    HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, width, height, LR_SHARED);
    if (!icon)
        icon = LoadImageW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION), IMAGE_ICON, width, height, LR_SHARED);
    return static_cast<HICON>(icon);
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
    windowClass.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
    windowClass.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass)) throw Exception("Cannot register the window class");
}

}  // namespace ui_detail
