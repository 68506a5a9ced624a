#include "dxButton.h"
#include "ButtonFace.h"
#include "Forms.h"
#include "WindowLayer.h"

#include <commctrl.h>

namespace {

// A BUTTON of style BS_OWNERDRAW: Windows keeps its pressed and focus states, the mouse
// capture and Space; the subclass below adds the pointer-over state and Enter.
struct ButtonImpl : TControl::Impl {
    void Create(TControl&, HWND parent, int id) override {
        window.reset(
            ui_detail::CreateChildWindow(0, L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, parent, id));
        if (window && !SetWindowSubclass(window.get(), &ButtonImpl::Subclass, 0, reinterpret_cast<DWORD_PTR>(this))) {
            // Without it the button would take neither Enter nor the pointer-over face.
            window.reset();
            throw Exception("Cannot subclass the button's window");
        }
    }

    ~ButtonImpl() override {
        // This body runs before the base class destroys the window. Were the subclass still in
        // place, the messages of that destruction would reach an object already partly gone.
        if (window) RemoveWindowSubclass(window.get(), &ButtonImpl::Subclass, 0);
    }

    static LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) noexcept {
        auto& self = *reinterpret_cast<ButtonImpl*>(data);
        switch (message) {
            case WM_GETDLGCODE: {
                // Enter reaches the focused button instead of the dialog manager's IDOK.
                const auto* key = reinterpret_cast<const MSG*>(lParam);
                if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
                    return DLGC_BUTTON | DLGC_WANTMESSAGE;
                return DefSubclassProc(hwnd, message, wParam, lParam);
            }
            case WM_KEYDOWN:
                // One press per press of Enter, as Space gives: the key's repeats (bit 30, the
                // key was already down) press nothing.
                if (wParam == VK_RETURN && (lParam & (1L << 30))) return 0;
                if (wParam == VK_RETURN) {
                    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(hwnd));
                    return 0;
                }
                break;
            case WM_MOUSEMOVE: {
                RECT client{};
                GetClientRect(hwnd, &client);
                const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                self.SetPointerOver(hwnd, PtInRect(&client, at) != FALSE);
                if (!self.tracking) {
                    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
                    self.tracking = TrackMouseEvent(&track) != FALSE;
                }
                break;
            }
            case WM_MOUSELEAVE:
                self.tracking = false;
                self.SetPointerOver(hwnd, false);
                break;
            default: break;
        }
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }

    void SetPointerOver(HWND hwnd, bool over) {
        // Moves come in a stream, but only a change of state needs a repaint.
        if (over == pointerOver) return;
        pointerOver = over;
        // Drawn at once: no fading.
        InvalidateRect(hwnd, nullptr, FALSE);
    }

    bool pointerOver = false;
    bool tracking = false;
};

// Fills rows top..bottom (inclusive) between the columns that `columns(row)` gives, with
// `from` on the top row, `to` on the bottom row and the gradient rule in between.
template <class Columns>
void FillGradientRows(HDC dc, int top, int bottom, TGradient gradient, Columns columns) {
    // A system colour holds an index and not channels, so both ends become RGB before GradientRow
    // mixes them.
    const auto from = static_cast<TColor>(ui_detail::ToColorRef(gradient.From));
    const auto to = static_cast<TColor>(ui_detail::ToColorRef(gradient.To));
    for (int row = top; row <= bottom; ++row) {
        const TColumns span = columns(row);
        // Right is inclusive, so right == left is still one pixel wide and only a smaller right
        // means an empty row.
        if (span.right < span.left) continue;
        SetBkColor(dc, ui_detail::ToColorRef(GradientRow(from, to, row - top, bottom - top)));
        // RECT excludes its right and bottom edges: columns 3 to 71 of row 5 become {3, 5, 72, 6}.
        const RECT line{span.left, row, span.right + 1, row + 1};
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
    }
}

void FillSolid(HDC dc, const RECT& area, COLORREF colour) {
    SetBkColor(dc, colour);
    // With ETO_OPAQUE and no text, GDI just fills the rectangle with the background colour, so no
    // brush has to be made and deleted.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

}  // namespace

void ui_detail::PaintButton(const TdxButton& button, const DRAWITEMSTRUCT& item) {
    const auto& impl = static_cast<const ButtonImpl&>(button.Internal());
    HDC dc = item.hDC;
    const RECT area = item.rcItem;
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    FillSolid(dc, area, ToColorRef(button.BackColor()));
    if (w < kdxButtonMinimumSide || h < kdxButtonMinimumSide) return;

    const TdxButtonState state{impl.pointerOver, (item.itemState & ODS_SELECTED) != 0,
                               (item.itemState & ODS_FOCUS) != 0};
    const TdxButtonLook look = LookOf(button.Colors(), button.BorderWidth(), FaceOf(state));
    const int bodyTop = 1;
    const int bodyBottom = h - 2;
    FillGradientRows(dc, bodyTop, bodyBottom, look.body, [&](int row) { return BodyColumns(row, w, h); });
    if (look.ring) {
        const TColumns inside{1 + look.ringWidth, w - 2 - look.ringWidth};
        FillGradientRows(dc, bodyTop + look.ringWidth, bodyBottom - look.ringWidth, look.inside,
                         [&](int) { return inside; });
    }

    const COLORREF outline = ToColorRef(kdxButtonOutline);
    const RECT edges[] = {{2, 0, w - 2, 1}, {2, h - 1, w - 2, h}, {0, 2, 1, h - 2},     {w - 1, 2, w, h - 2},
                          {1, 1, 2, 2},     {w - 2, 1, w - 1, 2}, {1, h - 2, 2, h - 1}, {w - 2, h - 2, w - 1, h - 1}};
    for (const RECT& edge : edges) FillSolid(dc, edge, outline);

    TForm* form = button.Form();
    HGDIOBJ previous = form ? SelectObject(dc, form->Internal().font.get()) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(form ? form->Font().Color : clWindowText));
    RECT caption = area;
    OffsetRect(&caption, look.captionShift, look.captionShift);
    const std::wstring text = Widen(button.Caption());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &caption,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (previous) SelectObject(dc, previous);
}

// The impl keeps no reference to the button: the form hands it over when it paints.
TdxButton::TdxButton(TForm* form) : TControl(form, std::make_unique<ButtonImpl>(), true) {}

void TdxButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    SetWindowTextW(Internal().window.get(), ui_detail::Widen(caption).c_str());
    // PaintButton draws the button's caption, not the window's text, so the new text shows only
    // after a repaint.
    InvalidateRect(Internal().window.get(), nullptr, FALSE);
}

void TdxButton::SetBorderWidth(int width) {
    borderWidth_ = width;
    InvalidateRect(Internal().window.get(), nullptr, FALSE);
}

void TdxButton::SetColor(TColor& property, TColor color) {
    property = color;
    InvalidateRect(Internal().window.get(), nullptr, FALSE);
}
