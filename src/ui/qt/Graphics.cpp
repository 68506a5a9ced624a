/*
 * Splits a plain colour value into its bytes and looks a system colour up in the application's
 * palette, read afresh on each call.
 */
#include <QGuiApplication>
#include <QPalette>

#include "WindowLayer.h"

namespace ui_detail {

QColor ToQColor(TColor color) {
    // Red is the lowest byte: 0x0000FF gives (255, 0, 0).
    if (!IsSystemColor(color)) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QPalette palette = QGuiApplication::palette();
    switch (color & 0xFF) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::WindowText);
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);
        case 16: return palette.color(QPalette::Dark);
        case 18: return palette.color(QPalette::ButtonText);
        case 20: return palette.color(QPalette::Light);
        // An index with no case of its own gets the window colour.
        default: return palette.color(QPalette::Window);
    }
}

}  // namespace ui_detail
