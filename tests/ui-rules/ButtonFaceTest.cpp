// Which face the gradient button shows in each state, and what that face is painted with.

#include <gtest/gtest.h>

#include <string>

#include "ButtonFace.h"

namespace {

// The program's colours over the button kind's defaults.
TdxButtonColors ProgramColors() {
    TdxButtonColors colors;
    colors.BackgroundTo = clSilver;
    colors.FocusFrom = clWhite;
    colors.HighlightTo = RGBColor(0xE9, 0x96, 0x00);
    return colors;
}

struct FaceCase {
    const char* name;
    TdxButtonState state;
    TdxButtonFace face;
    TGradient body;
    bool ring;
    int captionShift;
};

class ButtonFaces : public testing::TestWithParam<FaceCase> {};

TEST_P(ButtonFaces, StateGivesTheFaceAndItsColours) {
    const FaceCase& c = GetParam();
    const TdxButtonFace face = FaceOf(c.state);
    EXPECT_EQ(face, c.face);
    const TdxButtonLook look = LookOf(ProgramColors(), 2, face);
    EXPECT_EQ(look.body, c.body);
    EXPECT_EQ(look.ring, c.ring);
    EXPECT_EQ(look.captionShift, c.captionShift);
    if (c.ring) {
        // The normal face, inset by the ring's width.
        EXPECT_EQ(look.inside, (TGradient{clWhite, clSilver}));
        EXPECT_EQ(look.ringWidth, 2);
    }
}

const TGradient kNormal{clWhite, clSilver};
const TGradient kHighlight{RGBColor(0xFF, 0xF3, 0xCE), RGBColor(0xE9, 0x96, 0x00)};
const TGradient kFocus{clWhite, RGBColor(0x6D, 0x84, 0xEF)};
const TGradient kClick{RGBColor(0xD6, 0xCF, 0xC6), RGBColor(0xF7, 0xF3, 0xEB)};

INSTANTIATE_TEST_SUITE_P(States, ButtonFaces,
                         testing::Values(FaceCase{.name = "NormalBackgroundGradient",
                                                  .state = {},
                                                  .face = TdxButtonFace::Normal,
                                                  .body = kNormal,
                                                  .ring = false,
                                                  .captionShift = 0},
                                         FaceCase{.name = "PointerOverHighlightRing",
                                                  .state = {.pointerOver = true},
                                                  .face = TdxButtonFace::HighlightRing,
                                                  .body = kHighlight,
                                                  .ring = true,
                                                  .captionShift = 0},
                                         FaceCase{.name = "KeyboardFocusFocusRing",
                                                  .state = {.focused = true},
                                                  .face = TdxButtonFace::FocusRing,
                                                  .body = kFocus,
                                                  .ring = true,
                                                  .captionShift = 0},
                                         FaceCase{.name = "FocusAndPointerOverTheHighlightRingWins",
                                                  .state = {.pointerOver = true, .focused = true},
                                                  .face = TdxButtonFace::HighlightRing,
                                                  .body = kHighlight,
                                                  .ring = true,
                                                  .captionShift = 0},
                                         FaceCase{.name = "HeldDownClickGradientCaptionShifted",
                                                  .state = {.pointerOver = true, .mouseDown = true, .focused = true},
                                                  .face = TdxButtonFace::HeldDown,
                                                  .body = kClick,
                                                  .ring = false,
                                                  .captionShift = 1},
                                         FaceCase{.name = "HeldDownPointerMovedOffFocusRing",
                                                  .state = {.mouseDown = true, .focused = true},
                                                  .face = TdxButtonFace::FocusRing,
                                                  .body = kFocus,
                                                  .ring = true,
                                                  .captionShift = 0},
                                         FaceCase{.name = "HeldDownWithoutFocusPointerOffStillFocusRing",
                                                  .state = {.mouseDown = true},
                                                  .face = TdxButtonFace::FocusRing,
                                                  .body = kFocus,
                                                  .ring = true,
                                                  .captionShift = 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ButtonColors, DefaultsOfTheButtonKind) {
    const TdxButtonColors colors;
    EXPECT_EQ(colors.BackgroundFrom, RGBColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(colors.BackgroundTo, RGBColor(0xDE, 0xDB, 0xD6));
    EXPECT_EQ(colors.HighlightFrom, RGBColor(0xFF, 0xF3, 0xCE));
    EXPECT_EQ(colors.HighlightTo, RGBColor(0xE7, 0x96, 0x00));
    EXPECT_EQ(colors.FocusFrom, RGBColor(0xC6, 0xD3, 0xF7));
    EXPECT_EQ(colors.FocusTo, RGBColor(0x6D, 0x84, 0xEF));
    EXPECT_EQ(colors.ClickFrom, RGBColor(0xD6, 0xCF, 0xC6));
    EXPECT_EQ(colors.ClickTo, RGBColor(0xF7, 0xF3, 0xEB));
    EXPECT_EQ(colors.Back, clBtnFace);
}

TEST(ButtonRing, NegativeBorderWidthGivesNoRing) {
    EXPECT_EQ(LookOf(ProgramColors(), -3, TdxButtonFace::FocusRing).ringWidth, 0);
    EXPECT_EQ(LookOf(ProgramColors(), 5, TdxButtonFace::HighlightRing).ringWidth, 5);
}

struct RowCase {
    const char* name;
    int step;
    int span;
    TColor color;
};

class GradientRows : public testing::TestWithParam<RowCase> {};

// From white to silver, the normal face of the program's buttons.
TEST_P(GradientRows, BlendEvenlyFromTopToBottom) {
    EXPECT_EQ(GradientRow(clWhite, clSilver, GetParam().step, GetParam().span), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GradientRows,
    testing::Values(RowCase{.name = "TopRowIsFrom", .step = 0, .span = 22, .color = clWhite},
                    RowCase{.name = "BottomRowIsTo", .step = 22, .span = 22, .color = clSilver},
                    // 0xFF - 63 * 11 / 22 = 0xFF - 31 (rounded toward the top colour).
                    RowCase{
                        .name = "MiddleRoundsTowardFrom", .step = 11, .span = 22, .color = RGBColor(0xE0, 0xE0, 0xE0)},
                    RowCase{.name = "ZeroSpanCountsAsOne", .step = 1, .span = 0, .color = clSilver}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GradientRows, EachChannelBlendsOnItsOwn) {
    const TColor from = RGBColor(0x10, 0x80, 0xF0);
    const TColor to = RGBColor(0xF0, 0x80, 0x10);
    EXPECT_EQ(GradientRow(from, to, 1, 2), RGBColor(0x80, 0x80, 0x80));
    EXPECT_EQ(GradientRow(from, to, 1, 4), RGBColor(0x48, 0x80, 0xB8));
}

TEST(ButtonBody, CornerRowsGiveTheirEndPixelsToTheOutline) {
    // An 88 x 25 button: body rows 1..23.
    EXPECT_EQ(BodyColumns(1, 88, 25), (TColumns{2, 85}));
    EXPECT_EQ(BodyColumns(2, 88, 25), (TColumns{1, 86}));
    EXPECT_EQ(BodyColumns(22, 88, 25), (TColumns{1, 86}));
    EXPECT_EQ(BodyColumns(23, 88, 25), (TColumns{2, 85}));
}

}  // namespace
