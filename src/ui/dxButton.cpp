/*
 * Paints the button and turns mouse and keyboard input into clicks, through a Qt widget held by
 * the button's Impl. The event handlers track the pointer and the left mouse button in flags, from
 * which, with the focus, CurrentFace picks the face that paintEvent draws. Clicks from mouse and
 * keys alike go through Press, which runs Click inside Dispatch so that an exception does not
 * reach Qt. Colours, caption and border width are read from the button at each paint, so a setter
 * needs only to store its value and ask for a repaint.
 */
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "Forms.h"
#include "WindowLayer.h"
#include "dxButton.h"

using ui_detail::ToQColor;

namespace {

// Fills rows top..bottom (inclusive) between the columns that `columns(row)` gives, with
// `from` on the top row, `to` on the bottom row and an even blend in between.
template <class Columns>
void FillGradientRows(QPainter& painter, int top, int bottom, QColor from, QColor to, Columns columns) {
    // A single row would give a span of 0 and a division by zero; with `bottom` above `top` the
    // loop does not run.
    const int span = std::max(1, bottom - top);
    for (int row = top; row <= bottom; ++row) {
        const int step = row - top;
        // From 200 to 100 over rows 1 to 5 the span is 4, so row 2 gets 200 + (-100 * 1 / 4) = 175
        // and row 5 exactly 100.
        const auto blend = [&](int a, int b) { return a + (b - a) * step / span; };
        const QColor color(blend(from.red(), to.red()), blend(from.green(), to.green()), blend(from.blue(), to.blue()));
        const auto [left, right] = columns(row);
        // The columns cross when a ring is wider than half the button; such a row is skipped.
        if (right >= left) painter.fillRect(left, row, right - left + 1, 1, color);
    }
}

const QColor kOutline(0x70, 0x70, 0x70);

class ButtonWidget : public QWidget {
public:
    explicit ButtonWidget(TdxButton& owner) : owner_(owner) {
        // Without tracking, Qt sends move events only while a mouse button is held.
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
    enum class Face { Normal, HighlightRing, FocusRing, HeldDown };
    Face CurrentFace() const;
    void Press();

    TdxButton& owner_;
    bool pointerOver_ = false;
    bool mouseDown_ = false;
    // Set by a space press and cleared by its release or by loss of focus; it does not change the
    // face.
    bool spaceDown_ = false;
};

// The order of the tests sets the priority: the pointer over the button hides the focus ring, and
// a press dragged off the button shows the focus ring until release.
ButtonWidget::Face ButtonWidget::CurrentFace() const {
    if (mouseDown_ && pointerOver_) return Face::HeldDown;
    if (pointerOver_) return Face::HighlightRing;
    if (hasFocus() || mouseDown_) return Face::FocusRing;
    return Face::Normal;
}

void ButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), ToQColor(owner_.BackColor()));
    if (w < 6 || h < 6) return;

    // Inside the outline; its corner pixels belong to the rounded outline.
    const int bodyTop = 1;
    const int bodyBottom = h - 2;
    // With w = 10 the first and last body rows cover columns 2 to 7, the others 1 to 8.
    const auto body = [&](int row) {
        const bool cornerRow = row == bodyTop || row == bodyBottom;
        return std::pair{cornerRow ? 2 : 1, cornerRow ? w - 3 : w - 2};
    };
    const Face face = CurrentFace();
    const auto fillBody = [&](TColor from, TColor to) {
        FillGradientRows(painter, bodyTop, bodyBottom, ToQColor(from), ToQColor(to), body);
    };
    switch (face) {
        case Face::Normal: fillBody(owner_.ColorBackgroundFrom(), owner_.ColorBackgroundTo()); break;
        case Face::HeldDown: fillBody(owner_.ColorClickFrom(), owner_.ColorClickTo()); break;
        case Face::HighlightRing:
        case Face::FocusRing: {
            if (face == Face::HighlightRing) {
                fillBody(owner_.ColorHighlightFrom(), owner_.ColorHighlightTo());
            } else {
                fillBody(owner_.ColorFocuscFrom(), owner_.ColorFocusTo());
            }
            // The background gradient goes over the coloured body and leaves a ring of this width:
            // with w = 20 and a border of 2 it fills columns 3 to 16. At 0 it covers the body and
            // no ring remains.
            const int ring = std::max(0, owner_.BorderWidth());
            const int left = 1 + ring;
            const int right = w - 2 - ring;
            FillGradientRows(painter, bodyTop + ring, bodyBottom - ring, ToQColor(owner_.ColorBackgroundFrom()),
                             ToQColor(owner_.ColorBackgroundTo()), [&](int) { return std::pair{left, right}; });
            break;
        }
    }

    // Drawn after the fills, to lie on top of them. The lines stop two pixels short of each corner
    // and one diagonal point joins them, so the three outermost pixels of a corner keep the Back
    // colour.
    painter.setPen(kOutline);
    painter.drawLine(2, 0, w - 3, 0);
    painter.drawLine(2, h - 1, w - 3, h - 1);
    painter.drawLine(0, 2, 0, h - 3);
    painter.drawLine(w - 1, 2, w - 1, h - 3);
    painter.drawPoint(1, 1);
    painter.drawPoint(w - 2, 1);
    painter.drawPoint(1, h - 2);
    painter.drawPoint(w - 2, h - 2);

    QRect caption = rect();
    if (face == Face::HeldDown) caption.translate(1, 1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, ui_detail::ToQString(owner_.Caption()));
}

void ButtonWidget::Press() {
    TForm* form = owner_.Form();
    // With no application to show it, Dispatch still catches an exception from the handler but
    // drops it.
    ui_detail::Dispatch(form ? form->Application() : nullptr, [this] { owner_.Click(); });
}

void ButtonWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Qt keeps sending moves and the release to the widget where the press began, so the flag is
    // also cleared when the release happens outside.
    mouseDown_ = true;
    pointerOver_ = rect().contains(event->position().toPoint());
    update();
}

void ButtonWidget::mouseMoveEvent(QMouseEvent* event) {
    // While the button is held the pointer can leave without a leave event, so the position is
    // tested here; a repaint is asked for only when the answer changes.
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
    // Press comes last because the handler may keep a message box open, and the button must
    // already count as released by then. A release outside the button clicks nothing.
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
        // Enter clicks on the way down, while space waits for its release.
        case Qt::Key_Enter: Press(); return;
        case Qt::Key_Space:
            // Repeats of a held key do not start a press, for instance when the focus arrives with
            // space already down.
            if (!event->isAutoRepeat()) spaceDown_ = true;
            return;
        default: event->ignore();
    }
}

void ButtonWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        // A release counts only if the press began here. The flag is cleared before Press, since
        // the handler may run for long or move the focus.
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
    // The release of a held space key would go to another control, so the started press is
    // dropped.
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
    // Only queues a repaint, so several changes in a row can share one.
    Internal().widget->update();
}

void TdxButton::SetBorderWidth(int width) {
    borderWidth_ = width;
    Internal().widget->update();
}

// Does nothing when no handler is assigned.
void TdxButton::Click() {
    if (OnClick) OnClick(this);
}

// `property` refers to the stored colour itself, so the assignment changes it in place before the
// repaint.
void TdxButton::SetColor(TColor& property, TColor color) {
    property = color;
    Internal().widget->update();
}
