#include <algorithm>

#include "Forms.h"

TPoint TForm::ScreenCenter(TSize screen, TSize window) noexcept {
    // Integer division truncates toward zero, negative halves included.
    return {std::max(0, (screen.Width - window.Width) / 2), std::max(0, (screen.Height - window.Height) / 2)};
}
