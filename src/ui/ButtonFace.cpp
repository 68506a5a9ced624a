/*
 * Works out how a button looks without painting anything. FaceOf reduces pointer, mouse and focus
 * state to one face, LookOf turns that face into gradients, a ring and a caption shift, and a
 * painter then asks BodyColumns and GradientRow for the extent and colour of each row. The
 * functions keep no state.
 */
#include "ButtonFace.h"

#include <algorithm>

TdxButtonFace FaceOf(const TdxButtonState& state) noexcept {
    if (state.mouseDown && state.pointerOver) return TdxButtonFace::HeldDown;
    if (state.pointerOver) return TdxButtonFace::HighlightRing;
    if (state.focused || state.mouseDown) return TdxButtonFace::FocusRing;
    return TdxButtonFace::Normal;
}

TdxButtonLook LookOf(const TdxButtonColors& colors, int borderWidth, TdxButtonFace face) noexcept {
    TdxButtonLook look;
    const TGradient normal{colors.BackgroundFrom, colors.BackgroundTo};
    switch (face) {
        case TdxButtonFace::Normal: look.body = normal; break;
        case TdxButtonFace::HeldDown:
            look.body = {colors.ClickFrom, colors.ClickTo};
            look.captionShift = 1;
            break;
        case TdxButtonFace::HighlightRing:
        case TdxButtonFace::FocusRing:
            look.body = face == TdxButtonFace::HighlightRing ? TGradient{colors.HighlightFrom, colors.HighlightTo}
                                                             : TGradient{colors.FocusFrom, colors.FocusTo};
            look.ring = true;
            look.inside = normal;
            // A negative border width counts as 0, since a negative inset would push the inner
            // gradient outside the body.
            look.ringWidth = std::max(0, borderWidth);
            break;
    }
    return look;
}

TColor GradientRow(TColor from, TColor to, int step, int span) noexcept {
    // A one-row gradient has span 0, which would divide by zero below.
    span = std::max(1, span);
    const auto channel = [](TColor color, int shift) { return (color >> shift) & 0xFF; };
    const auto blend = [&](int shift) {
        const int a = channel(from, shift);
        // Multiplying before dividing keeps the fraction: from 255 to 222 over 10 rows, step 1
        // gives 255 + (-33 / 10) = 252.
        return a + (channel(to, shift) - a) * step / span;
    };
    return RGBColor(blend(0), blend(8), blend(16));
}

TColumns BodyColumns(int row, int width, int height) noexcept {
    // For a width of 10, the corner rows run from column 2 to 7 and the others from 1 to 8.
    const bool cornerRow = row == 1 || row == height - 2;
    return cornerRow ? TColumns{2, width - 3} : TColumns{1, width - 2};
}
