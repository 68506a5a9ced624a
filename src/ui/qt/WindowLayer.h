#pragma once

// The Qt backend's side of the window layer's components. Not for use outside src/ui/qt.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "Controls.h"
#include "Dispatch.h"
#include "Forms.h"

namespace ui_detail {

// Texts are UTF-8 inside the program; Qt's are UTF-16.
inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }

// An RGB value as it is; a system colour from the application's palette.
QColor ToQColor(TColor color);
inline TColor ToRgb(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

class AddedDesignFont;
// The design font that the application added, if any.
const AddedDesignFont* DesignFontOf(const TApplication* application);

}  // namespace ui_detail

struct TControl::Impl {
    explicit Impl(std::unique_ptr<QWidget> control) : widget(std::move(control)) {}
    virtual ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The size the widget takes for a design size already scaled for the screen.
    virtual QSize PlacedSize(QSize scaled) const { return scaled; }

    std::unique_ptr<QWidget> widget;
};

struct TForm::Impl {
    explicit Impl(TForm& form);
    ~Impl();

    // The design length scaled for the screen the window is on.
    int Scale(int length) const;
    void CenterOnScreen();

    TForm& form;
    std::unique_ptr<QWidget> widget;  // a FormWidget
    int screenPixelsPerInch = 96;
    int measuredTextHeight = 13;
    bool shownBefore = false;
    // Set when the window was centred before the window manager had reported its frame.
    bool recenterWhenFramed = false;
};
