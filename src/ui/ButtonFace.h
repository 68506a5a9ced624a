#pragma once

// How a TdxButton looks in each state, for every backend to paint alike.

#include "Graphics.h"

// The button's colour pairs, "From" at the top of the face and "To" at the bottom, with the
// button kind's defaults.
struct TdxButtonColors {
    TColor BackgroundFrom = RGBColor(0xFF, 0xFF, 0xFF);
    TColor BackgroundTo = RGBColor(0xDE, 0xDB, 0xD6);
    TColor HighlightFrom = RGBColor(0xFF, 0xF3, 0xCE);
    TColor HighlightTo = RGBColor(0xE7, 0x96, 0x00);
    TColor FocusFrom = RGBColor(0xC6, 0xD3, 0xF7);
    TColor FocusTo = RGBColor(0x6D, 0x84, 0xEF);
    TColor ClickFrom = RGBColor(0xD6, 0xCF, 0xC6);
    TColor ClickTo = RGBColor(0xF7, 0xF3, 0xEB);
    // Behind the rounded outline.
    TColor Back = clBtnFace;
};

// The rounded outline's colour.
inline constexpr TColor kdxButtonOutline = RGBColor(0x70, 0x70, 0x70);

enum class TdxButtonFace { Normal, HighlightRing, FocusRing, HeldDown };

// What the user is doing with the button now.
struct TdxButtonState {
    bool pointerOver = false;
    // The left mouse button went down on it and is not released yet.
    bool mouseDown = false;
    bool focused = false;
};

// Held down with the pointer over it, else the pointer-over ring, else the focus ring (also
// held down with the pointer moved off), else normal.
TdxButtonFace FaceOf(const TdxButtonState& state) noexcept;

struct TGradient {
    TColor From;
    TColor To;
    friend bool operator==(const TGradient&, const TGradient&) = default;
};

// What to paint for a face: the body gradient inside the outline; for a ring, the background
// gradient over the body inset by `ringWidth` on every side; the caption's offset right and down.
struct TdxButtonLook {
    TGradient body;
    bool ring = false;
    TGradient inside{};
    int ringWidth = 0;
    int captionShift = 0;
};

TdxButtonLook LookOf(const TdxButtonColors& colors, int borderWidth, TdxButtonFace face) noexcept;

// The colour of row `step` of a gradient `span` rows from its top row to its bottom row: `from`
// at 0, `to` at `span`, evenly blended in between (rounded toward `from`). Both are RGB values,
// system colours already resolved.
TColor GradientRow(TColor from, TColor to, int step, int span) noexcept;

// The first and last column of the body (inside the outline) on a row of a button `width` wide
// and `height` high; the top and bottom rows give their corner pixels to the rounded outline.
struct TColumns {
    int left;
    int right;
    friend bool operator==(const TColumns&, const TColumns&) = default;
};
TColumns BodyColumns(int row, int width, int height) noexcept;

// The smallest size that gets a face and an outline; smaller buttons show only their Back colour.
inline constexpr int kdxButtonMinimumSide = 6;
