#pragma once

#include <functional>
#include <string>

#include "ButtonFace.h"
#include "Controls.h"

// A push button that paints its face as a vertical gradient, the "From" colour at the top and
// the "To" colour at the bottom, with one pair of colours for each state:
// - normal: the Background pair over the whole face;
// - pointer over it: a ring BorderWidth pixels wide in the Highlight pair, with the normal face
//   inside;
// - keyboard focus with the pointer elsewhere (also held down with the pointer moved off): the
//   same ring in the Focus pair; the pointer-over ring wins;
// - held down with the pointer over it: the Click pair over the whole face, the caption one
//   pixel right and down.
// BackColor fills the rectangle behind the rounded outline. State changes are drawn at once.
// Pressed by a mouse release over it, or by Enter or Space while focused.
class TdxButton : public TControl {
public:
    explicit TdxButton(TForm* form);
    ~TdxButton() override;

    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& caption);

    TColor ColorBackgroundFrom() const noexcept { return colors_.BackgroundFrom; }
    void SetColorBackgroundFrom(TColor color) { SetColor(colors_.BackgroundFrom, color); }
    TColor ColorBackgroundTo() const noexcept { return colors_.BackgroundTo; }
    void SetColorBackgroundTo(TColor color) { SetColor(colors_.BackgroundTo, color); }
    TColor ColorHighlightFrom() const noexcept { return colors_.HighlightFrom; }
    void SetColorHighlightFrom(TColor color) { SetColor(colors_.HighlightFrom, color); }
    TColor ColorHighlightTo() const noexcept { return colors_.HighlightTo; }
    void SetColorHighlightTo(TColor color) { SetColor(colors_.HighlightTo, color); }
    // Spelled so in the button kind's published interface.
    TColor ColorFocuscFrom() const noexcept { return colors_.FocusFrom; }
    void SetColorFocuscFrom(TColor color) { SetColor(colors_.FocusFrom, color); }
    TColor ColorFocusTo() const noexcept { return colors_.FocusTo; }
    void SetColorFocusTo(TColor color) { SetColor(colors_.FocusTo, color); }
    TColor ColorClickFrom() const noexcept { return colors_.ClickFrom; }
    void SetColorClickFrom(TColor color) { SetColor(colors_.ClickFrom, color); }
    TColor ColorClickTo() const noexcept { return colors_.ClickTo; }
    void SetColorClickTo(TColor color) { SetColor(colors_.ClickTo, color); }
    TColor BackColor() const noexcept { return colors_.Back; }
    void SetBackColor(TColor color) { SetColor(colors_.Back, color); }

    // All of the colours above, as the faces are painted from them.
    const TdxButtonColors& Colors() const noexcept { return colors_; }

    int BorderWidth() const noexcept { return borderWidth_; }
    void SetBorderWidth(int width);

    // Runs the click handler, as a press of the button does.
    void Click();

    std::function<void(TObject* Sender)> OnClick;

private:
    void SetColor(TColor& property, TColor color);

    std::string caption_;
    TdxButtonColors colors_;
    int borderWidth_ = 2;
};
