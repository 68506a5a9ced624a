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
#include <vector>

#include "Forms.h"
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
    bool event(QEvent* event) override;

private:
    TForm& form_;
};

namespace {

int RoundedDensity(const QScreen* screen) {
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// The controls on a form, in creation order.
std::vector<TControl*> ControlsOf(const TForm& form) {
    std::vector<TControl*> controls;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        if (auto* control = dynamic_cast<TControl*>(form.Component(i))) controls.push_back(control);
    }
    return controls;
}

std::vector<TControl*> TabStopsInOrder(const TForm& form) { return ui_rules::TabStopsInOrder(ControlsOf(form)); }

void ApplyTabOrder(const TForm& form) {
    const std::vector<TControl*> stops = TabStopsInOrder(form);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1]->Internal().widget.get(), stops[i]->Internal().widget.get());
    }
}

}  // namespace

void FormWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    ui_detail::Dispatch(form_.Application(), [this] {
        TApplication* application = form_.Application();
        if (application && application->MainForm() == &form_) application->Terminate();
    });
}

void FormWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    TForm::Impl& impl = form_.Internal();
    if (impl.shownBefore || event->spontaneous()) return;
    impl.shownBefore = true;
    if (form_.Position() == poScreenCenter) impl.CenterOnScreen();
    TControl* first = ui_rules::FirstTabStop(TabStopsInOrder(form_));
    if (first && !focusWidget()) first->Internal().widget->setFocus(Qt::TabFocusReason);
}

bool FormWidget::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    TForm::Impl& impl = form_.Internal();
    if (impl.recenterWhenFramed && isVisible() && frameGeometry().size() != size()) {
        // The frame's size is known only once the window manager has framed the window.
        impl.recenterWhenFramed = false;
        impl.CenterOnScreen();
    }
    return handled;
}

TForm::Impl::Impl(TForm& owner) : form(owner), widget(std::make_unique<FormWidget>(owner)) {}

TForm::Impl::~Impl() = default;

int TForm::Impl::Scale(int length) const {
    return TForm::ScaledLength(length, screenPixelsPerInch, form.PixelsPerInch(), measuredTextHeight, form.TextHeight());
}

void TForm::Impl::CenterOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize frame = widget->frameGeometry().size();
    const TPoint at = TForm::ScreenCenter({area.width(), area.height()}, {frame.width(), frame.height()});
    widget->move(area.left() + at.X, area.top() + at.Y);
    recenterWhenFramed = frame == widget->size();
}

TForm::TForm(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>(*this)) {
    impl_->widget->setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyWindowFlags();
    ApplyLayout();
}

TForm::~TForm() {
    // The controls' widgets are children of the form's window: release them first.
    DestroyComponents();
    if (TApplication* application = Application(); application && application->mainForm_ == this) {
        application->mainForm_ = nullptr;
    }
}

void TForm::SetName(const std::string& name) {
    TComponent::SetName(name);
    impl_->widget->setObjectName(ToQString(name));
}

TApplication* TForm::Application() const noexcept {
    for (TComponent* owner = Owner(); owner; owner = owner->Owner()) {
        if (auto* application = dynamic_cast<TApplication*>(owner)) return application;
    }
    return nullptr;
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    impl_->widget->setWindowTitle(ToQString(caption));
}

void TForm::SetClientWidth(int width) {
    clientWidth_ = width;
    ApplyLayout();
}

void TForm::SetClientHeight(int height) {
    clientHeight_ = height;
    ApplyLayout();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
    ApplyLayout();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::SetColor(TColor color) {
    color_ = color;
    ApplyLayout();
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    ApplyLayout();
}

void TForm::SetPixelsPerInch(int pixelsPerInch) {
    pixelsPerInch_ = pixelsPerInch;
    ApplyLayout();
}

void TForm::SetTextHeight(int textHeight) {
    textHeight_ = textHeight;
    ApplyLayout();
}

void TForm::ApplyWindowFlags() {
    QWidget& window = *impl_->widget;
    const bool wasVisible = window.isVisible();
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // Only the buttons asked for: the window manager is told exactly which to offer.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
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

    QFont font;
    font.setFamilies({ToQString(font_.Name), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, std::abs(ScaledFontHeight(font_.Height, impl_->screenPixelsPerInch, pixelsPerInch_))));
    window.setFont(font);
    impl_->measuredTextHeight = QFontMetrics(font).height();

    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ToQColor(color_));
    palette.setColor(QPalette::WindowText, ToQColor(font_.Color));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    const QSize client(impl_->Scale(clientWidth_), impl_->Scale(clientHeight_));
    if (borderStyle_ == bsSizeable) {
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window.resize(client);
    } else {
        // The window manager gets minimum = maximum: the window cannot be resized.
        window.setFixedSize(client);
    }
    for (TControl* control : ControlsOf(*this)) control->UpdatePlacement();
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

void TForm::Close() {
    if (impl_->widget->isVisible()) {
        impl_->widget->close();
        return;
    }
    TApplication* application = Application();
    if (application && application->MainForm() == this) application->Terminate();
}
