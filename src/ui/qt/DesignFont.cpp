/*
 * Registers a bitmap font file with Qt for as long as an AddedDesignFont lives, and builds the
 * forms' font from it or from fallback families. The constructor records what Qt accepted,
 * FormFont reads that record to pick a strike's pixel size, and the destructor unregisters it.
 */
#include "DesignFont.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <string>

namespace ui_detail {

namespace {

const char* const kWineSansSerifFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// Gives Qt's id for the font, or -1 when Qt cannot load the data.
int AddFontData(const std::string& font) {
    return QFontDatabase::addApplicationFontFromData(QByteArray(font.data(), static_cast<qsizetype>(font.size())));
}

}  // namespace

AddedDesignFont::AddedDesignFont() {
    QFile file(QString::fromLatin1(kWineSansSerifFile));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    const std::string font(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::vector<ui_rules::BitmapStrike> strikes = ui_rules::BitmapStrikesOf(font);
    // Qt registers a bitmap font under its first strike's size alone: one copy per strike, each
    // with that strike first, makes every size known.
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        const int id = AddFontData(ui_rules::WithStrikeFirst(font, i));
        // A strike that Qt refuses is left out of both lists, so ids_[k] and strikes_[k] keep
        // belonging together.
        if (id < 0) continue;
        ids_.push_back(id);
        strikes_.push_back(strikes[i]);
        if (family_.isEmpty()) family_ = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    // A font without strikes is registered once as it is; strikes_ stays empty, so FormFont leaves
    // the requested pixel size alone.
    if (strikes.empty()) {
        const int id = AddFontData(font);
        if (id >= 0) {
            ids_.push_back(id);
            family_ = QFontDatabase::applicationFontFamilies(id).value(0);
        }
    }
}

AddedDesignFont::~AddedDesignFont() {
    for (const int id : ids_) QFontDatabase::removeApplicationFont(id);
}

QFont FormFont(const TFont& design, int characterHeight, const AddedDesignFont* added) {
    QFont font;
    font.setFamilies({QString::fromLocal8Bit(design.Name.c_str()), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(characterHeight);
    // QFontInfo tells which family Qt really resolved: strikes matter only if that is the added
    // font, not one of the fallbacks.
    if (added && !added->Strikes().empty() && QFontInfo(font).family() == added->Family()) {
        // A bitmap strike's pixel size is its cell height, not its character height.
        if (const auto strike = ui_rules::StrikeForCharacterHeight(added->Strikes(), characterHeight)) {
            font.setPixelSize(strike->pixelSize);
        }
    }
    return font;
}

}  // namespace ui_detail
