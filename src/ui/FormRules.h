#pragma once

// Where a form goes on the screen and how its design sizes grow on a denser one.

#include "Graphics.h"

namespace ui_rules {

// Where a centred window's outer frame goes on a screen: the halves rounded toward zero, a
// negative coordinate replaced by 0.
TPoint ScreenCenter(TSize screen, TSize window) noexcept;

// The pixel height of a design font height on a screen of `screenPixelsPerInch`.
int ScaledFontHeight(int designHeight, int screenPixelsPerInch, int designPixelsPerInch) noexcept;

// A design length on a screen of `screenPixelsPerInch`, where the scaled font measures
// `textHeight` pixels: unchanged at the design density, else scaled by the ratio of the text
// heights.
int ScaledLength(int length, int screenPixelsPerInch, int designPixelsPerInch, int textHeight,
                 int designTextHeight) noexcept;

}  // namespace ui_rules
