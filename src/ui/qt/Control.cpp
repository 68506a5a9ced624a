/*
 * Binds each control to the Qt widget that its Impl owns. The constructor puts the widget under
 * the form's window, and UpdatePlacement turns the design position and size into screen pixels
 * through the form's Scale.
 */
#include <QWidget>

#include "Controls.h"
#include "Forms.h"
#include "WindowLayer.h"

TControl::Impl::~Impl() = default;

void TControl::ImplDeleter::operator()(Impl* impl) const noexcept { delete impl; }

TControl::TControl(TForm* form, std::unique_ptr<Impl> impl, bool tabStop)
    : TComponent(form), form_(form), impl_(impl.release()), tabStop_(tabStop) {
    QWidget& widget = *impl_->widget;
    if (form_) widget.setParent(form_->Internal().widget.get());
    widget.setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::NoFocus);
    JoinForm();
}

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
    impl_->widget->setObjectName(ui_detail::ToQString(name));
}

bool TControl::Focused() const { return impl_->widget->hasFocus(); }

void TControl::SetFocus() { impl_->widget->setFocus(Qt::OtherFocusReason); }

void TControl::UpdatePlacement() {
    if (!form_) return;
    const TForm::Impl& form = form_->Internal();
    // PlacedSize lets a kind of control overrule the scaled design size; the position is scaled
    // from the design in every case.
    const QSize size = impl_->PlacedSize(QSize(form.Scale(width_), form.Scale(height_)));
    impl_->widget->setGeometry(form.Scale(left_), form.Scale(top_), size.width(), size.height());
}
