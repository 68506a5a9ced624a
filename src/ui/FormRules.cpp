// The scaling rule: how design sizes grow on a denser screen.

#include <cstdint>
#include <cstdlib>

#include "Forms.h"

namespace {

// a * b / c, rounded to the nearest integer, halves away from zero; Windows' MulDiv without its
// -1 for c = 0.
int RoundedMulDiv(int a, int b, int c) noexcept {
    if (c == 0) return a;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    if (2 * std::abs(remainder) >= std::abs(static_cast<std::int64_t>(c))) quotient += (product < 0) != (c < 0) ? -1 : 1;
    return static_cast<int>(quotient);
}

}  // namespace

int TForm::ScaledFontHeight(int designHeight, int screenPixelsPerInch, int designPixelsPerInch) noexcept {
    return RoundedMulDiv(designHeight, screenPixelsPerInch, designPixelsPerInch);
}

int TForm::ScaledLength(int length, int screenPixelsPerInch, int designPixelsPerInch, int textHeight,
                        int designTextHeight) noexcept {
    if (screenPixelsPerInch == designPixelsPerInch) return length;
    return RoundedMulDiv(length, textHeight, designTextHeight);
}
