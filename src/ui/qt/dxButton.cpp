/*
 * Draws a push button on a bare QWidget and turns mouse and keyboard input into clicks on the
 * TdxButton that owns it. Input handlers change a few flags and ask for a repaint; painting
 * derives the face from those flags and the focus, and reads colours, border width and caption
 * from the owner each time. Mouse, Enter and Space all end in one dispatch function. The owner's
 * setters therefore need only store a value and schedule an update.
 */
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "ButtonFace.h"
#include "Forms.h"
#include "WindowLayer.h"
#include "dxButton.h"

using ui_detail::ToQColor;
using ui_detail::ToRgb;

namespace {

// Fills rows top..bottom (inclusive) between the columns that `columns(row)` gives, with
// `from` on the top row, `to` on the bottom row and the gradient rule in between.
template <class Columns>
void FillGradientRows(QPainter& painter, int top, int bottom, TGradient gradient, Columns columns) {
    const TColor from = ToRgb(ToQColor(gradient.From));
    const TColor to = ToRgb(ToQColor(gradient.To));
    for (int row = top; row <= bottom; ++row) {
        const TColumns span = columns(row);
        // Both ends are inclusive, hence the + 1: columns 2 to 5 fill four pixels. A span whose
        // right end lies before its left draws nothing.
        if (span.right >= span.left) {
            painter.fillRect(span.left, row, span.right - span.left + 1, 1,
                             ToQColor(GradientRow(from, to, row - top, bottom - top)));
        }
    }
}

class ButtonWidget : public QWidget {
public:
    explicit ButtonWidget(TdxButton& owner) : owner_(owner) {
        // Without tracking, moves arrive only while a button is held.
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover, false);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Worked out afresh for every paint, so whatever changes one of these inputs must also call
    // update().
    TdxButtonFace CurrentFace() const { return FaceOf({pointerOver_, mouseDown_, hasFocus()}); }
    void Press();

    TdxButton& owner_;
    bool pointerOver_ = false;
    bool mouseDown_ = false;
    // A Space press still waiting for its release; losing the focus cancels it.
    bool spaceDown_ = false;
};

void ButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), ToQColor(owner_.BackColor()));
    if (w < kdxButtonMinimumSide || h < kdxButtonMinimumSide) return;

    const TdxButtonLook look = LookOf(owner_.Colors(), owner_.BorderWidth(), CurrentFace());
    // Rows 0 and h - 1 are left to the outline. With h = 25 the body covers rows 1 to 23.
    const int bodyTop = 1;
    const int bodyBottom = h - 2;
    FillGradientRows(painter, bodyTop, bodyBottom, look.body, [&](int row) { return BodyColumns(row, w, h); });
    if (look.ring) {
        // Paints over the middle of the body, so the strip left around it forms the ring. With w =
        // 75 and a ring of 2, the inside runs from column 3 to 71.
        const TColumns inside{1 + look.ringWidth, w - 2 - look.ringWidth};
        FillGradientRows(painter, bodyTop + look.ringWidth, bodyBottom - look.ringWidth, look.inside,
                         [&](int) { return inside; });
    }

    painter.setPen(ToQColor(kdxButtonOutline));
    // Edges stop two pixels short of each corner and a single point joins them diagonally, so the
    // outline looks rounded and the outermost corner pixel keeps the background colour.
    painter.drawLine(2, 0, w - 3, 0);
    painter.drawLine(2, h - 1, w - 3, h - 1);
    painter.drawLine(0, 2, 0, h - 3);
    painter.drawLine(w - 1, 2, w - 1, h - 3);
    painter.drawPoint(1, 1);
    painter.drawPoint(w - 2, 1);
    painter.drawPoint(1, h - 2);
    painter.drawPoint(w - 2, h - 2);

    QRect caption = rect();
    caption.translate(look.captionShift, look.captionShift);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, ui_detail::ToQString(owner_.Caption()));
}

// Handlers call this last, with their flags already cleared, so a click that runs its own event
// loop finds the button released.
void ButtonWidget::Press() {
    TForm* form = owner_.Form();
    ui_detail::Dispatch(form ? form->Application() : nullptr, [this] { owner_.Click(); });
}

void ButtonWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    mouseDown_ = true;
    pointerOver_ = rect().contains(event->position().toPoint());
    update();
}

void ButtonWidget::mouseMoveEvent(QMouseEvent* event) {
    // Qt keeps sending moves to the pressed widget outside its bounds, so dragging off and back
    // changes the face each way.
    const bool over = rect().contains(event->position().toPoint());
    if (over != pointerOver_) {
        pointerOver_ = over;
        update();
    }
}

void ButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !mouseDown_) return QWidget::mouseReleaseEvent(event);
    mouseDown_ = false;
    pointerOver_ = rect().contains(event->position().toPoint());
    update();
    // Letting go outside the button abandons the click.
    if (pointerOver_) Press();
}

void ButtonWidget::enterEvent(QEnterEvent* event) {
    pointerOver_ = true;
    update();
    QWidget::enterEvent(event);
}

void ButtonWidget::leaveEvent(QEvent* event) {
    pointerOver_ = false;
    update();
    QWidget::leaveEvent(event);
}

void ButtonWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        // Enter clicks as the key goes down, Space only when it comes up.
        case Qt::Key_Enter: Press(); return;
        case Qt::Key_Space:
            if (!event->isAutoRepeat()) spaceDown_ = true;
            return;
        default: event->ignore();
    }
}

void ButtonWidget::keyReleaseEvent(QKeyEvent* event) {
    // A held key can produce repeated releases too; only the real one counts.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        // Unset if Space went down while another widget had the focus: the release is consumed
        // without a click.
        if (spaceDown_) {
            spaceDown_ = false;
            Press();
        }
        return;
    }
    event->ignore();
}

void ButtonWidget::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void ButtonWidget::focusOutEvent(QFocusEvent* event) {
    spaceDown_ = false;
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace

// The widget keeps a reference to the button, used only once construction is over.
TdxButton::TdxButton(TForm* form)
    : TControl(form, std::make_unique<TControl::Impl>(std::make_unique<ButtonWidget>(*this)), true) {}

void TdxButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    Internal().widget->update();
}

void TdxButton::SetBorderWidth(int width) {
    borderWidth_ = width;
    Internal().widget->update();
}

// The caller picks the colour to change by passing it as `property`.
void TdxButton::SetColor(TColor& property, TColor color) {
    property = color;
    Internal().widget->update();
}
