#pragma once

#include <functional>
#include <string>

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

    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& caption);

    TColor ColorBackgroundFrom() const noexcept { return colorBackgroundFrom_; }
    void SetColorBackgroundFrom(TColor color) { SetColor(colorBackgroundFrom_, color); }
    TColor ColorBackgroundTo() const noexcept { return colorBackgroundTo_; }
    void SetColorBackgroundTo(TColor color) { SetColor(colorBackgroundTo_, color); }
    TColor ColorHighlightFrom() const noexcept { return colorHighlightFrom_; }
    void SetColorHighlightFrom(TColor color) { SetColor(colorHighlightFrom_, color); }
    TColor ColorHighlightTo() const noexcept { return colorHighlightTo_; }
    void SetColorHighlightTo(TColor color) { SetColor(colorHighlightTo_, color); }
    // Spelled so in the button kind's published interface.
    TColor ColorFocuscFrom() const noexcept { return colorFocusFrom_; }
    void SetColorFocuscFrom(TColor color) { SetColor(colorFocusFrom_, color); }
    TColor ColorFocusTo() const noexcept { return colorFocusTo_; }
    void SetColorFocusTo(TColor color) { SetColor(colorFocusTo_, color); }
    TColor ColorClickFrom() const noexcept { return colorClickFrom_; }
    void SetColorClickFrom(TColor color) { SetColor(colorClickFrom_, color); }
    TColor ColorClickTo() const noexcept { return colorClickTo_; }
    void SetColorClickTo(TColor color) { SetColor(colorClickTo_, color); }
    TColor BackColor() const noexcept { return backColor_; }
    void SetBackColor(TColor color) { SetColor(backColor_, color); }

    int BorderWidth() const noexcept { return borderWidth_; }
    void SetBorderWidth(int width);

    // Runs the click handler, as a press of the button does.
    void Click();

    std::function<void(TObject* Sender)> OnClick;

private:
    void SetColor(TColor& property, TColor color);

    std::string caption_;
    TColor colorBackgroundFrom_ = RGBColor(0xFF, 0xFF, 0xFF);
    TColor colorBackgroundTo_ = RGBColor(0xDE, 0xDB, 0xD6);
    TColor colorHighlightFrom_ = RGBColor(0xFF, 0xF3, 0xCE);
    TColor colorHighlightTo_ = 38631;  // #E79600
    TColor colorFocusFrom_ = RGBColor(0xC6, 0xD3, 0xF7);
    TColor colorFocusTo_ = RGBColor(0x6D, 0x84, 0xEF);
    TColor colorClickFrom_ = RGBColor(0xD6, 0xCF, 0xC6);
    TColor colorClickTo_ = RGBColor(0xF7, 0xF3, 0xEB);
    TColor backColor_ = clBtnFace;
    int borderWidth_ = 2;
};
