/*
 * Ties a form's control to the Qt widget that shows it. The constructor puts the widget inside the
 * form's window, and UpdatePlacement turns the stored design lengths into pixels with the form's
 * scale, so it depends on the form having measured that scale first.
 */
#include <QWidget>

#include "Controls.h"
#include "FormControls.h"
#include "Forms.h"
#include "WindowLayer.h"

TControl::TControl(TForm* form, std::unique_ptr<Impl> impl, bool tabStop)
    : TComponent(form), form_(form), impl_(std::move(impl)), tabStop_(tabStop) {
    QWidget& widget = *impl_->widget;
    if (form_) widget.setParent(form_->Internal().widget.get());
    // Without a tab stop the widget takes focus neither by Tab nor by a click.
    widget.setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::NoFocus);
    // Newest last in the keyboard order, as created.
    if (tabStop_ && form_) tabOrder_ = ui_rules::NewestTabOrder(*form_, this);
}

TControl::~TControl() = default;

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
    impl_->widget->setObjectName(ui_detail::ToQString(name));
}

bool TControl::Focused() const { return impl_->widget->hasFocus(); }

void TControl::SetFocus() { impl_->widget->setFocus(Qt::OtherFocusReason); }

void TControl::UpdatePlacement() {
    if (!form_) return;
    const TForm::Impl& form = form_->Internal();
    const QSize size = impl_->PlacedSize(QSize(form.Scale(width_), form.Scale(height_)));
    impl_->widget->setGeometry(form.Scale(left_), form.Scale(top_), size.width(), size.height());
}
