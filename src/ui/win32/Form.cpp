#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Dispatch.h"
#include "Forms.h"
#include "TabOrder.h"
#include "WindowLayer.h"
#include "dxButton.h"

using ui_detail::Widen;

// The window layer's charsets are Windows' own, handed on as they are.
static_assert(fcAnsiCharset == ANSI_CHARSET && fcDefaultCharset == DEFAULT_CHARSET);

namespace {

// A form without a border ignores the icons, and a dialog ignores the minimise and maximise ones.
// A sizeable form with the system menu and minimise icons gets WS_CAPTION, WS_SYSMENU,
// WS_THICKFRAME and WS_MINIMIZEBOX.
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
    // Lets the dialog manager move the focus among the form's children.
    DWORD style = WS_EX_CONTROLPARENT;
    if (border == bsDialog) style |= WS_EX_DLGMODALFRAME;
    // Windows does not show the help button beside minimise or maximise boxes, so it is requested
    // only without them.
    if ((icons & biHelp) && !(icons & (biMinimize | biMaximize))) style |= WS_EX_CONTEXTHELP;
    return style;
}

// How the process was asked to show its main window: maximised, minimised or normally.
int StartupShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // Without this flag wShowWindow holds nothing meaningful.
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return SW_SHOWNORMAL;
    switch (startup.wShowWindow) {
        // The minimised variants become one value, the only one that Show tests for: a shortcut
        // set to run minimised passes SW_SHOWMINNOACTIVE and gives SW_SHOWMINIMIZED. Anything
        // else, SW_HIDE included, shows the form normally.
        case SW_SHOWMAXIMIZED: return SW_SHOWMAXIMIZED;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE: return SW_SHOWMINIMIZED;
        default: return SW_SHOWNORMAL;
    }
}

std::vector<TControl*> TabStopsOf(const TForm& form) { return ui_rules::TabStopsInOrder(form.Controls()); }

}  // namespace

TForm::Impl::Impl(TForm& owner) : form(owner) { ui_detail::RegisterWindowClass(kFormClass, &Impl::WindowProc); }

TForm::Impl::~Impl() {
    if (window) Detach(window.get());
    // Before the font and the brush that it uses.
    window.reset();
}

void TForm::ImplDeleter::operator()(Impl* impl) const noexcept { delete impl; }

int TForm::Impl::ScaleAt(int length, int density, int textHeight) const noexcept {
    return TForm::ScaledLength(length, density, form.PixelsPerInch(), textHeight, form.TextHeight());
}

int TForm::Impl::Scale(int length) const noexcept { return ScaleAt(length, pixelsPerInch, measuredTextHeight); }

TControl* TForm::Impl::ControlOf(HWND child) const {
    if (!child || GetParent(child) != window.get()) return nullptr;
    for (TControl* control : form.Controls()) {
        if (control->Internal().window.get() == child) return control;
    }
    return nullptr;
}

void TForm::Impl::CenterOnScreen() {
    // The outer frame is centred, not the client area, so the window must have its final size by
    // now.
    RECT frame{};
    GetWindowRect(window.get(), &frame);
    const TSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const TPoint at = TForm::ScreenCenter(screen, {frame.right - frame.left, frame.bottom - frame.top});
    SetWindowPos(window.get(), nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog manager follows the children's order from the top: make it the keyboard order.
void TForm::Impl::ApplyTabOrder() {
    // The first control goes to the top and each next one directly behind the one before: A, B, C
    // end up in that order, ahead of the controls that are no tab stops.
    HWND previous = HWND_TOP;
    for (TControl* control : TabStopsOf(form)) {
        HWND child = control->Internal().window.get();
        SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child;
    }
}

void TForm::Impl::RestoreFocus() {
    // The remembered control may have been destroyed since, and Windows can reuse its handle for
    // another window, so it must still be a child of this form.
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
            // Only a button of this form's own is pressed: any window can send WM_COMMAND.
            if (HIWORD(wParam) == BN_CLICKED && lParam) {
                if (auto* button = dynamic_cast<TdxButton*>(ControlOf(reinterpret_cast<HWND>(lParam)))) {
                    ui_detail::Dispatch(form.Application(), [button] { button->Click(); });
                }
            }
            // IDOK and IDCANCEL from Enter and Esc: no button is the default or the cancel one.
            return 0;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (auto* button = dynamic_cast<TdxButton*>(item ? ControlOf(item->hwndItem) : nullptr)) {
                ui_detail::PaintButton(*button, *item);
                return TRUE;
            }
            break;
        }
        case WM_GETDPISCALEDSIZE: {
            // Windows 10 1703 and later ask for the size at a new density before they suggest
            // a rectangle: the scaling rule's, as the window will have it.
            if (!lParam) break;
            int textHeight = 0;
            const int density = static_cast<int>(wParam);
            MakeFont(density, textHeight);
            *reinterpret_cast<SIZE*>(lParam) = ui_detail::OuterSize(hwnd, ClientSizeAt(density, textHeight), density);
            return TRUE;
        }
        case WM_DPICHANGED: {
            // Moved to a monitor of another density, or that monitor's density changed: laid
            // out as at start-up for the new density, where Windows suggests. Not centred again:
            // a window that the user moved stays where it was put.
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            const POINT at{suggested ? suggested->left : 0, suggested ? suggested->top : 0};
            Layout(HIWORD(wParam), suggested ? &at : nullptr);
            return 0;
        }
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TForm::TForm(TComponent* owner) : TComponent(owner), impl_(new Impl(*this)) {
    TApplication* application = Application();
    HWND window = CreateWindowExW(ExtendedStyleOf(borderStyle_, borderIcons_), kFormClass, L"",
                                  StyleOf(borderStyle_, borderIcons_), CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                                  application ? ui_detail::ApplicationWindow(*application->impl_) : nullptr, nullptr,
                                  GetModuleHandleW(nullptr), impl_.get());
    if (!window) throw Exception("Cannot create the window");
    impl_->window.reset(window);
    impl_->pixelsPerInch = ui_detail::WindowPixelsPerInch(window);
    ApplyLayout();
}

void TForm::SetName(const std::string& name) { TComponent::SetName(name); }

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    SetWindowTextW(impl_->window.get(), Widen(caption).c_str());
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    // The flags come first: ApplyLayout reads the styles back from the window to work out the
    // frame's size.
    ApplyWindowFlags();
    ApplyLayout();
}

void TForm::ApplyWindowFlags() {
    HWND window = impl_->window.get();
    SetWindowLongPtrW(
        window, GWL_STYLE,
        static_cast<LONG_PTR>(StyleOf(borderStyle_, borderIcons_) | (IsWindowVisible(window) ? WS_VISIBLE : 0)));
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(ExtendedStyleOf(borderStyle_, borderIcons_)));
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::ApplyLayout() { impl_->Layout(impl_->pixelsPerInch, nullptr); }

ui_detail::FontHandle TForm::Impl::MakeFont(int density, int& textHeight) const {
    const TFont& design = form.font_;
    const int height = ScaledFontHeight(design.Height, density, form.pixelsPerInch_);
    ui_detail::FontHandle made(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, design.Charset,
                                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                           DEFAULT_PITCH | FF_SWISS, Widen(design.Name).c_str()));
    if (!made) throw Exception("Cannot create the window's font");
    ui_detail::WindowDC dc(window.get());
    HGDIOBJ previous = SelectObject(dc.get(), made.get());
    TEXTMETRICW metrics{};
    const BOOL measured = GetTextMetricsW(dc.get(), &metrics);
    SelectObject(dc.get(), previous);
    if (!measured) throw Exception("Cannot measure the window's font");
    textHeight = metrics.tmHeight;
    return made;
}

SIZE TForm::Impl::ClientSizeAt(int density, int textHeight) const {
    return {ScaleAt(form.clientWidth_, density, textHeight), ScaleAt(form.clientHeight_, density, textHeight)};
}

void TForm::Impl::Layout(int density, const POINT* at) {
    int textHeight = 0;
    ui_detail::FontHandle newFont = MakeFont(density, textHeight);
    ui_detail::BrushHandle newBackground(CreateSolidBrush(ui_detail::ToColorRef(form.color_)));
    if (!newBackground) throw Exception("Cannot create the window's background brush");
    // Nothing has changed yet: from here on the layout is the one of `density`.
    pixelsPerInch = density;
    measuredTextHeight = textHeight;
    const SIZE client = ClientSizeAt(density, textHeight);
    SIZE outer = ui_detail::OuterSize(window.get(), client, density);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (at ? 0 : SWP_NOMOVE);
    SetWindowPos(window.get(), nullptr, at ? at->x : 0, at ? at->y : 0, outer.cx, outer.cy, flags);
    // Where the frame drawn is not the one foretold (Wine tells a frame for each density and
    // draws the system's), the inner area is made right by the difference.
    RECT taken{};
    GetClientRect(window.get(), &taken);
    if (taken.right != client.cx || taken.bottom != client.cy) {
        outer.cx += client.cx - taken.right;
        outer.cy += client.cy - taken.bottom;
        SetWindowPos(window.get(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    // The controls take the new font, and the old one goes once none holds it.
    const ui_detail::FontHandle oldFont = std::exchange(font, std::move(newFont));
    for (TControl* control : form.Controls()) {
        SendMessageW(control->Internal().window.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        control->UpdatePlacement();
    }
    background = std::move(newBackground);
    InvalidateRect(window.get(), nullptr, TRUE);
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
        // A window without a maximise button keeps its size, centred: maximised, Windows would
        // only move its frame out to the screen's corner.
        if (command == SW_SHOWMAXIMIZED && !(GetWindowLongPtrW(window, GWL_STYLE) & WS_MAXIMIZEBOX)) {
            command = SW_SHOWNORMAL;
        }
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
    // The window is hidden, not destroyed, so the form can be shown again.
    Hide();
    TApplication* application = Application();
    if (application && application->MainForm() == this) application->Terminate();
}
