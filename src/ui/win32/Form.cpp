#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Dispatch.h"
#include "FormControls.h"
#include "Forms.h"
#include "TabOrder.h"
#include "WindowLayer.h"
#include "dxButton.h"

using ui_detail::Widen;

namespace {

DWORD StyleOf(TFormBorderStyle border, TBorderIcons icons) {
    DWORD style = WS_CLIPCHILDREN;
    if (border == bsNone) return style | WS_POPUP;
    style |= WS_CAPTION;
    if (icons & biSystemMenu) style |= WS_SYSMENU;
    if (border == bsSizeable) style |= WS_THICKFRAME;
    if (border != bsDialog) {
        if (icons & biMinimize) style |= WS_MINIMIZEBOX;
        if (icons & biMaximize) style |= WS_MAXIMIZEBOX;
    }
    return style;
}

DWORD ExtendedStyleOf(TFormBorderStyle border, TBorderIcons icons) {
    DWORD style = WS_EX_CONTROLPARENT;
    if (border == bsDialog) style |= WS_EX_DLGMODALFRAME;
    if ((icons & biHelp) && !(icons & (biMinimize | biMaximize))) style |= WS_EX_CONTEXTHELP;
    return style;
}

// How the process was asked to show its main window: maximised, minimised or normally.
int StartupShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return SW_SHOWNORMAL;
    switch (startup.wShowWindow) {
        case SW_SHOWMAXIMIZED: return SW_SHOWMAXIMIZED;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE: return SW_SHOWMINIMIZED;
        default: return SW_SHOWNORMAL;
    }
}

std::vector<TControl*> TabStopsOf(const TForm& form) { return ui_rules::TabStopsInOrder(ui_rules::ControlsOf(form)); }

}  // namespace

TForm::Impl::Impl(TForm& owner) : form(owner) {
    ui_detail::RegisterWindowClass(kFormClass, &Impl::WindowProc);
}

TForm::Impl::~Impl() {
    if (window) Detach(window.get());
    // Before the font and the brush that it uses.
    window.reset();
}

int TForm::Impl::Scale(int length) const noexcept {
    return TForm::ScaledLength(length, screenPixelsPerInch, form.PixelsPerInch(), measuredTextHeight, form.TextHeight());
}

void TForm::Impl::CenterOnScreen() {
    RECT frame{};
    GetWindowRect(window.get(), &frame);
    const TSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const TPoint at = TForm::ScreenCenter(screen, {frame.right - frame.left, frame.bottom - frame.top});
    SetWindowPos(window.get(), nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog manager follows the children's order from the top: make it the keyboard order.
void TForm::Impl::ApplyTabOrder() {
    HWND previous = HWND_TOP;
    for (TControl* control : TabStopsOf(form)) {
        HWND child = control->Internal().window.get();
        SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child;
    }
}

void TForm::Impl::RestoreFocus() {
    if (lastFocus && IsWindow(lastFocus) && IsChild(window.get(), lastFocus)) {
        SetFocus(lastFocus);
        return;
    }
    if (TControl* first = ui_rules::FirstTabStop(TabStopsOf(form))) first->SetFocus();
}

LRESULT TForm::Impl::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: form.Close(); return 0;
        case WM_QUERYENDSESSION: return TRUE;
        case WM_ENDSESSION:
            // Sent to every top-level window of the program; the first one does the work.
            if (wParam && form.Application()) form.Application()->EndSession();
            return 0;
        case WM_SETCURSOR:
            // Over the form and its controls, which hand the message to it first.
            if (form.Application() && form.Application()->ShowsWaitCursor()) {
                SetCursor(ui_detail::WaitCursorHandle());
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focused = GetFocus();
                if (focused && IsChild(hwnd, focused)) lastFocus = focused;
            } else if (!HIWORD(wParam)) {
                RestoreFocus();
            }
            return 0;
        case WM_SETFOCUS: RestoreFocus(); return 0;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, background.get());
            return 1;
        }
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, ui_detail::ToColorRef(form.Font().Color));
            SetBkColor(dc, ui_detail::ToColorRef(form.Color()));
            return reinterpret_cast<LRESULT>(background.get());
        }
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && lParam) {
                auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
                if (auto* button = dynamic_cast<TdxButton*>(control)) {
                    ui_detail::Dispatch(form.Application(), [button] { button->Click(); });
                }
            }
            // IDOK and IDCANCEL from Enter and Esc: no button is the default or the cancel one.
            return 0;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(item->hwndItem, GWLP_USERDATA));
            if (auto* button = dynamic_cast<TdxButton*>(control)) {
                ui_detail::PaintButton(*button, *item);
                return TRUE;
            }
            break;
        }
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TForm::TForm(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>(*this)) {
    TApplication* application = Application();
    HWND window = CreateWindowExW(ExtendedStyleOf(borderStyle_, borderIcons_), kFormClass, L"",
                                  StyleOf(borderStyle_, borderIcons_), CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                                  application ? ui_detail::ApplicationWindow(*application->impl_) : nullptr, nullptr, GetModuleHandleW(nullptr), impl_.get());
    if (!window) throw Exception("Cannot create the window");
    impl_->window.reset(window);
    ApplyLayout();
}

TForm::~TForm() {
    // The controls' windows are children of the form's window: release them first.
    DestroyComponents();
    if (TApplication* application = Application(); application && application->mainForm_ == this) {
        application->mainForm_ = nullptr;
    }
}

void TForm::SetName(const std::string& name) { TComponent::SetName(name); }

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    SetWindowTextW(impl_->window.get(), Widen(caption).c_str());
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
    ApplyLayout();
}

void TForm::ApplyWindowFlags() {
    HWND window = impl_->window.get();
    SetWindowLongPtrW(window, GWL_STYLE,
                      static_cast<LONG_PTR>(StyleOf(borderStyle_, borderIcons_) | (IsWindowVisible(window) ? WS_VISIBLE : 0)));
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(ExtendedStyleOf(borderStyle_, borderIcons_)));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::ApplyLayout() {
    Impl& impl = *impl_;
    HWND window = impl.window.get();
    impl.screenPixelsPerInch = ui_detail::ScreenPixelsPerInch();

    const int height = ScaledFontHeight(font_.Height, impl.screenPixelsPerInch, pixelsPerInch_);
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, font_.Charset, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, Widen(font_.Name).c_str());
    if (font) {
        HDC dc = GetDC(window);
        HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics)) impl.measuredTextHeight = metrics.tmHeight;
        SelectObject(dc, previous);
        ReleaseDC(window, dc);
        impl.font.reset(font);
    }
    impl.background.reset(CreateSolidBrush(ui_detail::ToColorRef(color_)));

    RECT outer{0, 0, impl.Scale(clientWidth_), impl.Scale(clientHeight_)};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    AdjustWindowRectEx(&outer, style, FALSE, extended);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (TControl* control : ui_rules::ControlsOf(*this)) {
        SendMessageW(control->Internal().window.get(), WM_SETFONT, reinterpret_cast<WPARAM>(impl.font.get()), FALSE);
        control->UpdatePlacement();
    }
    InvalidateRect(window, nullptr, TRUE);
}

void TForm::Show() {
    HWND window = impl_->window.get();
    impl_->ApplyTabOrder();
    int command = SW_SHOW;
    TApplication* application = Application();
    HWND applicationWindow = application ? ui_detail::ApplicationWindow(*application->impl_) : nullptr;
    if (!impl_->shownBefore) {
        impl_->shownBefore = true;
        if (position_ == poScreenCenter) impl_->CenterOnScreen();
        if (application && application->MainForm() == this) command = StartupShowCommand();
    }
    if (command == SW_SHOWMINIMIZED && applicationWindow) {
        // Minimised to the task-bar entry, which the application window carries; the form
        // comes up when the entry is restored.
        ShowWindow(applicationWindow, SW_SHOWMINNOACTIVE);
        return;
    }
    ShowWindow(window, command);
    // The task-bar entry comes with the first window shown.
    if (applicationWindow && !IsWindowVisible(applicationWindow)) ShowWindow(applicationWindow, SW_SHOWNA);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    if (!GetFocus() || !IsChild(window, GetFocus())) impl_->RestoreFocus();
    UpdateWindow(window);
}

void TForm::Hide() { ShowWindow(impl_->window.get(), SW_HIDE); }

bool TForm::Visible() const { return IsWindowVisible(impl_->window.get()) != FALSE; }

void TForm::Close() {
    Hide();
    TApplication* application = Application();
    if (application && application->MainForm() == this) application->Terminate();
}
