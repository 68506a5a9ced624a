#pragma once

// The forms' font on this system.

#include <QFont>
#include <QString>

#include <vector>

#include "BitmapStrikes.h"
#include "Graphics.h"

namespace ui_detail {

// Wine's free "MS Sans Serif" (Debian's fonts-wine), added to the application's fonts once per
// strike for as long as the object lives. Adds nothing when the file is missing.
class AddedDesignFont {
public:
    AddedDesignFont();
    ~AddedDesignFont();
    AddedDesignFont(const AddedDesignFont&) = delete;
    AddedDesignFont& operator=(const AddedDesignFont&) = delete;

    const QString& Family() const noexcept { return family_; }
    const std::vector<ui_rules::BitmapStrike>& Strikes() const noexcept { return strikes_; }

private:
    std::vector<int> ids_;
    QString family_;
    std::vector<ui_rules::BitmapStrike> strikes_;
};

// The font of a form whose characters are `characterHeight` pixels high: the design family, or
// a metric-close one when it is missing. On the added bitmap font, the strike that Windows
// would take for that height.
QFont FormFont(const TFont& design, int characterHeight, const AddedDesignFont* added);

}  // namespace ui_detail
