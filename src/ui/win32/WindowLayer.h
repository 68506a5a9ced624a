#pragma once

// The Win32 backend's side of the window layer's components. Not for use outside src/ui/win32
// and its tests.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "AnsiText.h"
#include "Controls.h"
#include "Forms.h"
#include "WindowsApi.h"

class TdxButton;

namespace ui_detail {

// Texts are UTF-8 inside the program and UTF-16 at the W functions.
inline std::wstring Widen(std::string_view text) { return platform::WideFromUtf8(text); }
inline std::string Narrow(std::wstring_view text) { return platform::Utf8FromWide(text); }

// An RGB value as it is; a system colour resolved through GetSysColor.
COLORREF ToColorRef(TColor color) noexcept;

struct WindowDeleter {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

// The screen's density in pixels per inch, as a DPI-aware process sees it.
int ScreenPixelsPerInch();
// The density of the monitor that `window` is on, where Windows tells it per window (10 1607
// and later); else the screen's.
int WindowPixelsPerInch(HWND window);
// The outer size of `window` around an inner area of `client`, with the frame that Windows
// gives the window at `pixelsPerInch`: scaled to it for a window that is aware of each
// monitor's density, at the system's density for any other.
SIZE OuterSize(HWND window, SIZE client, int pixelsPerInch);

// A window's device context, released with it.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(Get(window)) {}
    ~WindowDC() { ReleaseDC(window_, dc_); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    static HDC Get(HWND window);
    HWND window_;
    HDC dc_;
};

// The window's text as UTF-8.
std::string WindowText(HWND window);

// The window class of the application's windows that carry the program's icon, registered on
// first use. `procedure` gets every message.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure);
// The program's icon at the size of the two system metrics (SM_CXICON or SM_CXSMICON, and
// their heights).
HICON ProgramIcon(int widthMetric, int heightMetric) noexcept;

// A function of user32 that older systems lack (Wine has some as stubs only): looked up at run
// time, not imported, so that the program starts without it. Null when there is none.
template <class Function>
Function User32Function(const char* name) noexcept {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

// The system's wait cursor, shown over the program's windows while a call blocks.
inline HCURSOR WaitCursorHandle() noexcept { return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)); }

// A control's window of system class `windowClass`, a child of `parent` with control id `id`,
// without a size until the control is placed; null when Windows refuses it.
HWND CreateChildWindow(DWORD extendedStyle, const wchar_t* windowClass, DWORD style, HWND parent, int id) noexcept;

// The application window, which owns the forms and the boxes.
HWND ApplicationWindow(const TApplication::Impl& application) noexcept;

// Hands one message of the queue to its window; the keyboard of the program's forms goes
// through the dialog manager. The message loop's step, also for tests that pump messages.
void DispatchQueued(MSG& message);

// Paints the button's face for its state, as WM_DRAWITEM reports it.
void PaintButton(const TdxButton& button, const DRAWITEMSTRUCT& item);

// A window whose messages go to Derived::HandleMessage; `this` rides in GWLP_USERDATA. Nothing
// thrown gets out into Windows: a failure goes to the application's exception display.
template <class Derived>
class BaseWindow {
public:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Derived*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self) return DefWindowProcW(window, message, wParam, lParam);
        try {
            return self->HandleMessage(window, message, wParam, lParam);
        } catch (...) {
            if (TApplication* application = self->OwningApplication()) {
                application->HandleException(std::current_exception());
            }
            return 0;
        }
    }

    // Cuts the window off its object, so that the messages of its destruction find none.
    static void Detach(HWND window) noexcept { SetWindowLongPtrW(window, GWLP_USERDATA, 0); }
};

}  // namespace ui_detail

struct TControl::Impl {
    Impl() = default;
    virtual ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Makes the native window, a child of `parent`, once the control belongs to its form.
    virtual void Create(TControl& control, HWND parent, int id) = 0;
    // The size the window takes for a design size already scaled for the screen.
    virtual SIZE PlacedSize(SIZE scaled, const TForm::Impl&) const { return scaled; }

    ui_detail::WindowHandle window;
};

struct TForm::Impl : ui_detail::BaseWindow<TForm::Impl> {
    explicit Impl(TForm& form);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    TApplication* OwningApplication() const noexcept { return form.Application(); }

    // The design length scaled for the window's density, or for `density` where the font
    // measures `textHeight`.
    int Scale(int length) const noexcept;
    int ScaleAt(int length, int density, int textHeight) const noexcept;
    // The form's font at `density`, and its text height.
    ui_detail::FontHandle MakeFont(int density, int& textHeight) const;
    // The inner size that the scaling rule gives the window at `density`.
    SIZE ClientSizeAt(int density, int textHeight) const;
    // The font, the controls and the size for `density`, as at start-up; the window is moved
    // to `at` when given.
    void Layout(int density, const POINT* at);
    // The control whose window is `child`, a child of this form's window; null for any other.
    TControl* ControlOf(HWND child) const;
    void CenterOnScreen();
    void ApplyTabOrder();
    // Gives the focus to the control that had it when the window was last active, else to the
    // first control in keyboard order.
    void RestoreFocus();
    int NextControlId() noexcept { return nextControlId++; }

    TForm& form;
    ui_detail::WindowHandle window;
    ui_detail::FontHandle font;
    ui_detail::BrushHandle background;
    // The density the window is laid out for: its monitor's.
    int pixelsPerInch = 96;
    int measuredTextHeight = 13;
    bool shownBefore = false;
    HWND lastFocus = nullptr;
    // Above IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
    int nextControlId = 100;
};

// The form's window class.
inline constexpr wchar_t kFormClass[] = L"UsuwanieForm";
