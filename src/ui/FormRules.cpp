#include "FormRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ui_rules {

namespace {

// a * b / c, rounded to the nearest integer, halves away from zero; Windows' MulDiv without its
// -1 for c = 0.
int RoundedMulDiv(int a, int b, int c) noexcept {
    if (c == 0) return a;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    if (2 * std::abs(remainder) >= std::abs(static_cast<std::int64_t>(c)))
        quotient += (product < 0) != (c < 0) ? -1 : 1;
    return static_cast<int>(quotient);
}

}  // namespace

TPoint ScreenCenter(TSize screen, TSize window) noexcept {
    // Integer division truncates toward zero, negative halves included.
    return {std::max(0, (screen.Width - window.Width) / 2), std::max(0, (screen.Height - window.Height) / 2)};
}

int ScaledFontHeight(int designHeight, int screenPixelsPerInch, int designPixelsPerInch) noexcept {
    return RoundedMulDiv(designHeight, screenPixelsPerInch, designPixelsPerInch);
}

int ScaledLength(int length, int screenPixelsPerInch, int designPixelsPerInch, int textHeight,
                 int designTextHeight) noexcept {
    if (screenPixelsPerInch == designPixelsPerInch) return length;
    return RoundedMulDiv(length, textHeight, designTextHeight);
}

}  // namespace ui_rules
