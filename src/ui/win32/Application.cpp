#include <string_view>
#include <vector>

#include "Forms.h"
#include "ProgramPath.h"
#include "WindowLayer.h"

#include <commctrl.h>

using ui_detail::Widen;

// The window layer's box flags and results are Windows' own, handed on as they are.
static_assert(mbOk == MB_OK && mbOkCancel == MB_OKCANCEL && mbYesNoCancel == MB_YESNOCANCEL && mbYesNo == MB_YESNO);
static_assert(mbIconError == MB_ICONERROR && mbIconQuestion == MB_ICONQUESTION && mbIconWarning == MB_ICONWARNING &&
              mbIconInformation == MB_ICONINFORMATION);
static_assert(idOk == IDOK && idCancel == IDCANCEL && idYes == IDYES && idNo == IDNO);

namespace {

constexpr wchar_t kApplicationClass[] = L"UsuwanieApplication";

// A box of MessageBoxW is a dialog owned by the application window; OK ends it.
BOOL CALLBACK PressOkOnBoxOf(HWND window, LPARAM owner) noexcept {
    wchar_t className[16] = {};
    if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && GetClassNameW(window, className, 16) &&
        std::wstring_view(className) == L"#32770") {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return TRUE;
}

// The windows a box disables while it is shown: every enabled, visible top-level window of
// the thread. Enabled again, in any order, when the box is gone.
class DisabledWindows {
public:
    explicit DisabledWindows(HWND except) : except_(except) {
        EnumThreadWindows(GetCurrentThreadId(), &DisabledWindows::Visit, reinterpret_cast<LPARAM>(this));
        for (HWND window : windows_) EnableWindow(window, FALSE);
    }
    ~DisabledWindows() {
        for (HWND window : windows_) {
            if (IsWindow(window)) EnableWindow(window, TRUE);
        }
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM self) noexcept {
        auto& disabled = *reinterpret_cast<DisabledWindows*>(self);
        if (window != disabled.except_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            try {
                disabled.windows_.push_back(window);
            } catch (...) {
                return FALSE;
            }
        }
        return TRUE;
    }

    HWND except_;
    std::vector<HWND> windows_;
};

}  // namespace

// The application window: never seen, since it has no size, yet visible to Windows, so that it
// carries the program's task-bar entry with the title and owns the forms and the boxes.
struct TApplication::Impl : ui_detail::BaseWindow<TApplication::Impl> {
    explicit Impl(TApplication& owner) : application(owner) {}

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_CLOSE:
                // The task-bar entry's close: the main form's close operation.
                if (TForm* main = application.MainForm())
                    main->Close();
                else
                    application.Terminate();
                return 0;
            case WM_SIZE:
                // Minimising the task-bar entry takes the main form with it, restoring brings it
                // back (Windows does so for owned windows by itself, Wine does not).
                if (TForm* main = application.MainForm(); main && !application.Terminated()) {
                    if (wParam == SIZE_MINIMIZED && main->Visible()) main->Hide();
                    if (wParam == SIZE_RESTORED && !main->Visible()) main->Show();
                }
                break;
            case WM_QUERYENDSESSION:
                // Agreed at once: a run in progress is finished when the session does end, and
                // the block reason told Windows why the program would rather wait.
                return TRUE;
            case WM_ENDSESSION:
                if (wParam) application.EndSession();
                return 0;
            case WM_SETCURSOR:
                if (application.ShowsWaitCursor()) {
                    SetCursor(ui_detail::WaitCursorHandle());
                    return TRUE;
                }
                break;
            case WM_ACTIVATE:
                // Activated through its task-bar entry: the main form takes over.
                if (LOWORD(wParam) != WA_INACTIVE && application.MainForm() && application.MainForm()->Visible() &&
                    IsWindowEnabled(application.MainForm()->Internal().window.get())) {
                    SetActiveWindow(application.MainForm()->Internal().window.get());
                    return 0;
                }
                break;
            default: break;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    TApplication* OwningApplication() const noexcept { return &application; }

    // A box owned by the application window and modal to the whole application; afterwards
    // the window that was active and the control that had the focus get them back.
    int ShowBox(const std::string& text, const std::string& caption, UINT flags) {
        HWND active = GetActiveWindow();
        HWND focused = GetFocus();
        int pressed = 0;
        // The task-bar entry, also for a box before any window (a start-up failure).
        if (!IsWindowVisible(window.get())) ShowWindow(window.get(), SW_SHOWNA);
        {
            DisabledWindows disabled(window.get());
            pressed = MessageBoxW(window.get(), Widen(text).c_str(), Widen(caption).c_str(), flags | MB_SETFOREGROUND);
        }
        if (active && IsWindow(active)) {
            SetForegroundWindow(active);
            SetActiveWindow(active);
        }
        if (focused && IsWindow(focused)) SetFocus(focused);
        return pressed;
    }

    TApplication& application;
    ui_detail::WindowHandle window;
    bool running = false;
    bool blockReasonSet = false;
};

void ui_detail::DispatchQueued(MSG& message) {
    // Tab, Enter, Space and Esc as in a dialog box.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    wchar_t className[32] = {};
    if (root && GetClassNameW(root, className, 32) && std::wstring_view(className) == kFormClass &&
        IsDialogMessageW(root, &message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

HWND ui_detail::ApplicationWindow(const TApplication::Impl& application) noexcept { return application.window.get(); }

void TApplication::ImplDeleter::operator()(Impl* impl) const noexcept {
    // After the forms, whose windows the application window owns.
    if (impl->window) Impl::Detach(impl->window.get());
    delete impl;
}

TApplication::TApplication() : TComponent(nullptr), impl_(new Impl(*this)) {
    int argc = 0;
    Start(argc, nullptr);
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr), impl_(new Impl(*this)) { Start(argc, argv); }

// The arguments are not read: no command line changes anything.
void TApplication::Start(int&, char**) {
    // The real density, for the scaling rule to apply; Wine has only this form of the call.
    SetProcessDPIAware();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    if (!InitCommonControlsEx(&controls)) throw Exception("Cannot initialise the common controls");
    // UTF-8, as every text inside the program, whatever the ANSI code page.
    const std::u8string self = platform::ProgramPath().u8string();
    title_ = TitleFromExeName(self.empty() ? std::string("usuwanie") : std::string(self.begin(), self.end()));
    ui_detail::RegisterWindowClass(kApplicationClass, &Impl::WindowProc);
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND window = CreateWindowExW(0, kApplicationClass, Widen(title_).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), impl_.get());
    if (!window) throw Exception("Cannot create the application window");
    impl_->window.reset(window);
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    if (terminated_) return;
    impl_->running = true;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) ui_detail::DispatchQueued(message);
    impl_->running = false;
}

void TApplication::Terminate() {
    terminated_ = true;
    // Ends the loop of Run, and any box open inside it. Outside Run there is no loop to end.
    if (impl_->running) PostQuitMessage(0);
}

int TApplication::ShowNativeBox(const std::string& text, const std::string& caption, int flags) {
    return impl_->ShowBox(text, caption, static_cast<UINT>(flags));
}

void TApplication::DismissShownBoxes() noexcept {
    EnumThreadWindows(GetCurrentThreadId(), &PressOkOnBoxOf, reinterpret_cast<LPARAM>(impl_->window.get()));
}

// Windows asks no program whether the session may end: it lists the programs that would rather
// not be ended, with their reason, and lets the user wait, while the database is shut down.
void TApplication::PendingWorkChanged() noexcept {
    using Create = BOOL(WINAPI*)(HWND, LPCWSTR);
    using Destroy = BOOL(WINAPI*)(HWND);
    HWND window = impl_->window.get();
    if (!window) return;
    if (!pendingWork_.empty() && !impl_->blockReasonSet) {
        if (const auto create = ui_detail::User32Function<Create>("ShutdownBlockReasonCreate")) {
            try {
                impl_->blockReasonSet = create(window, Widen(pendingWork_.front()->reason_).c_str()) != FALSE;
            } catch (...) {
                // Without the reason Windows asks the user all the same.
            }
        }
    } else if (pendingWork_.empty() && impl_->blockReasonSet) {
        if (const auto destroy = ui_detail::User32Function<Destroy>("ShutdownBlockReasonDestroy")) destroy(window);
        impl_->blockReasonSet = false;
    }
}

// Set at once: the thread is about to block in a call that takes no messages. While it does,
// WM_SETCURSOR keeps it over the program's windows; afterwards the window under the pointer
// picks its own again.
void TApplication::WaitCursorChanged() noexcept {
    if (ShowsWaitCursor()) {
        SetCursor(ui_detail::WaitCursorHandle());
        return;
    }
    POINT at{};
    HWND under = GetCursorPos(&at) ? WindowFromPoint(at) : nullptr;
    if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
        const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
    } else {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    }
}
