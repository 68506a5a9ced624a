#pragma once

#include <memory>
#include <string>

#include "Component.h"
#include "Graphics.h"

class TForm;

// A visible control on a form. The form is both its owner and its parent. Positions and sizes
// are design values in pixels of the form's inner area at the form's design density; the form
// scales them for the screen.
class TControl : public TComponent {
public:
    ~TControl() override;

    void SetName(const std::string& name) override;

    TForm* Form() const noexcept { return form_; }

    int Left() const noexcept { return left_; }
    int Top() const noexcept { return top_; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }

    // Position in the form's keyboard order; only controls that take the focus have one.
    int TabOrder() const noexcept { return tabOrder_; }
    void SetTabOrder(int order);
    bool TabStop() const noexcept { return tabStop_; }

    bool Focused() const;
    void SetFocus();

    // The window layer's side of the control (its native widget), which the backend makes and
    // releases.
    struct Impl;
    struct ImplDeleter {
        void operator()(Impl* impl) const noexcept;
    };
    Impl& Internal() const noexcept { return *impl_; }

protected:
    TControl(TForm* form, std::unique_ptr<Impl> impl, bool tabStop);

    // Places the native widget again after a change of the design values or the form's scale.
    void UpdatePlacement();

private:
    friend class TForm;

    // The end of construction: the control joins its form's controls, newest last in the
    // keyboard order.
    void JoinForm();

    TForm* form_;
    std::unique_ptr<Impl, ImplDeleter> impl_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    int tabOrder_ = -1;
    bool tabStop_;
};
