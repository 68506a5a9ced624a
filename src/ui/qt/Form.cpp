/*
 * Shows a form as a Qt top-level window and scales its design measures to the screen. ApplyLayout
 * settles the density, then the font and its measured height, because Scale passes them on for the
 * client size and the controls' placement. The first show can centre the window and picks the
 * focused control. If the window manager has not reported its frame by then, nativeEvent has the
 * window centred again once the report comes. Closing the main form ends the application.
 */
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "DesignFont.h"
#include "Forms.h"
#include "FrameExtents.h"
#include "TabOrder.h"
#include "WindowLayer.h"

using ui_detail::ToQColor;
using ui_detail::ToQString;

// The native window of a form.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm& form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TForm& form_;
};

namespace {

int RoundedDensity(const QScreen* screen) {
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

std::vector<TControl*> TabStopsInOrder(const TForm& form) { return ui_rules::TabStopsInOrder(form.Controls()); }

// Qt links two widgets per call, so the order is built as a chain: stops A, B, C give the calls
// (A, B) and (B, C). With fewer than two stops nothing is linked.
void ApplyTabOrder(const TForm& form) {
    const std::vector<TControl*> stops = TabStopsInOrder(form);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1]->Internal().widget.get(), stops[i]->Internal().widget.get());
    }
}

}  // namespace

void FormWidget::closeEvent(QCloseEvent* event) {
    // Closing only hides the widget, since the constructor turns WA_DeleteOnClose off, so a form
    // can be shown again. For the main form it also ends the program.
    event->accept();
    ui_detail::Dispatch(form_.Application(), [this] {
        TApplication* application = form_.Application();
        if (application && application->MainForm() == &form_) application->Terminate();
    });
}

void FormWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    TForm::Impl& impl = form_.Internal();
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Neither they nor later shows by the program may move the window or take the focus
    // from where the user left it.
    if (impl.shownBefore || event->spontaneous()) return;
    impl.shownBefore = true;
    if (form_.Position() == poScreenCenter) impl.CenterOnScreen();
    TControl* first = ui_rules::FirstTabStop(TabStopsInOrder(form_));
    if (first && !focusWidget()) first->Internal().widget->setFocus(Qt::TabFocusReason);
}

bool FormWidget::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    TForm::Impl& impl = form_.Internal();
    // The window manager reports the frame in a property of the window, which gives Qt no event
    // of its own; Qt's guess of the frame before that report can be anything.
    if (impl.recenterWhenFramed && ui_detail::IsFrameExtentsReport(*this, eventType, message)) {
        // Cleared before the call is queued, so that further reports in the meantime queue nothing
        // more. The queued call runs from the event loop, after Qt has had this event too.
        impl.recenterWhenFramed = false;
        QMetaObject::invokeMethod(
            this, [this] { form_.Internal().CenterOnScreen(); }, Qt::QueuedConnection);
    }
    return QWidget::nativeEvent(eventType, message, result);
}

TForm::Impl::Impl(TForm& owner) : form(owner), widget(std::make_unique<FormWidget>(owner)) {}

TForm::Impl::~Impl() = default;

void TForm::ImplDeleter::operator()(Impl* impl) const noexcept { delete impl; }

int TForm::Impl::Scale(int length) const {
    return TForm::ScaledLength(length, screenPixelsPerInch, form.PixelsPerInch(), measuredTextHeight,
                               form.TextHeight());
}

void TForm::Impl::CenterOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const std::optional<QMargins> reported = ui_detail::ReportedFrameExtents(*widget);
    // Off X11, whatever Qt knows of the frame.
    const QMargins extents = reported ? *reported
                                      : QMargins(widget->geometry().left() - widget->frameGeometry().left(),
                                                 widget->geometry().top() - widget->frameGeometry().top(),
                                                 widget->frameGeometry().right() - widget->geometry().right(),
                                                 widget->frameGeometry().bottom() - widget->geometry().bottom());
    const QSize inner = widget->size();
    // The size to centre includes the frame: an inner area of 400 by 300 with extents of 5 left, 5
    // right, 25 top and 5 bottom counts as 410 by 330. The result is a place within the screen's
    // area, so the area's origin is added to it, and then 5 and 25 to get from the frame's corner
    // to the inner one.
    const TPoint at = TForm::ScreenCenter(
        {area.width(), area.height()},
        {inner.width() + extents.left() + extents.right(), inner.height() + extents.top() + extents.bottom()});
    // Placed by its inner area: Qt asks X11 for that place with static gravity, which the window
    // manager keeps whatever its frame.
    widget->setGeometry(QRect(QPoint(area.left() + at.X + extents.left(), area.top() + at.Y + extents.top()), inner));
    // Only on X11 can a report still arrive; elsewhere the flag stays false and this placement is
    // final.
    recenterWhenFramed = !reported && ui_detail::IsOnX11();
}

TForm::TForm(TComponent* owner) : TComponent(owner), impl_(new Impl(*this)) {
    impl_->widget->setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyWindowFlags();
    ApplyLayout();
}

void TForm::SetName(const std::string& name) {
    TComponent::SetName(name);
    impl_->widget->setObjectName(ToQString(name));
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    impl_->widget->setWindowTitle(ToQString(caption));
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    QWidget& window = *impl_->widget;
    // Setting the flags hides a window that is showing, so its visibility is read first and
    // restored at the end.
    const bool wasVisible = window.isVisible();
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // Only the buttons asked for: the window manager is told exactly which to offer.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // A dialog gets no minimise or maximise button even when its icons ask for them.
        if (borderStyle_ != bsDialog) {
            if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
            if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
        }
        if (borderIcons_ & biHelp) flags |= Qt::WindowContextHelpButtonHint;
    }
    window.setWindowFlags(flags);
    if (wasVisible) window.show();
}

void TForm::ApplyLayout() {
    QWidget& window = *impl_->widget;
    impl_->screenPixelsPerInch = RoundedDensity(window.screen() ? window.screen() : QGuiApplication::primaryScreen());

    const int characterHeight =
        std::max(1, std::abs(ScaledFontHeight(font_.Height, impl_->screenPixelsPerInch, pixelsPerInch_)));
    const QFont font = ui_detail::FormFont(font_, characterHeight, ui_detail::DesignFontOf(Application()));
    window.setFont(font);
    // Must be set before the Scale calls below, which hand this height to ScaledLength; an older
    // value would size the window for the previous font.
    impl_->measuredTextHeight = QFontMetrics(font).height();

    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ToQColor(color_));
    palette.setColor(QPalette::WindowText, ToQColor(font_.Color));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    const QSize client(impl_->Scale(clientWidth_), impl_->Scale(clientHeight_));
    if (borderStyle_ == bsSizeable) {
        // A form that was fixed before still has equal minimum and maximum sizes, which would
        // block the resize, so both limits are lifted first.
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window.resize(client);
    } else {
        // The window manager gets minimum = maximum: the window cannot be resized.
        window.setFixedSize(client);
    }
    for (TControl* control : controls_) control->UpdatePlacement();
    ApplyTabOrder(*this);
}

void TForm::Show() {
    ApplyTabOrder(*this);
    // Task bars that label their entries by icon name show the application's title, as the
    // application's own entry does on Windows; the title bar keeps the caption.
    if (TApplication* application = Application(); application && application->MainForm() == this) {
        impl_->widget->setWindowIconText(ToQString(application->Title()));
    }
    impl_->widget->show();
    impl_->widget->raise();
    impl_->widget->activateWindow();
}

void TForm::Hide() { impl_->widget->hide(); }

bool TForm::Visible() const { return impl_->widget->isVisible(); }

// A visible main form ends the program by way of closeEvent; a hidden one does so here, without a
// close event. Closing any other hidden form does nothing.
void TForm::Close() {
    if (impl_->widget->isVisible()) {
        impl_->widget->close();
        return;
    }
    TApplication* application = Application();
    if (application && application->MainForm() == this) application->Terminate();
}
