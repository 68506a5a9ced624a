// Where a centred window goes, and how design sizes grow on a denser screen.

#include <gtest/gtest.h>

#include <string>

#include "Forms.h"

namespace {

struct CenterCase {
    const char* name;
    TSize screen;
    TSize window;
    TPoint at;
};

class ScreenCenter : public testing::TestWithParam<CenterCase> {};

// Each direction is worked out by itself: half of screen less window, cut toward zero, then raised
// to 0 when negative. For 1025 x 769 and 264 x 91 that is 761 / 2 = 380 and 678 / 2 = 339; for 263
// and 266 it is -3 / 2 = -1, which becomes 0.
TEST_P(ScreenCenter, HalvesRoundTowardZeroAndNeverGoNegative) {
    EXPECT_EQ(TForm::ScreenCenter(GetParam().screen, GetParam().window), GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenCenter,
                         testing::Values(CenterCase{"EvenDifferences", {1024, 768}, {266, 112}, {379, 328}},
                                         CenterCase{"OddDifferencesRoundTowardZero", {1025, 769}, {264, 91}, {380, 339}},
                                         CenterCase{"OddInBothDirections", {1025, 768}, {264, 91}, {380, 338}},
                                         CenterCase{"WindowAsLargeAsTheScreen", {800, 600}, {800, 600}, {0, 0}},
                                         CenterCase{"NegativeOddHalfBecomesZero", {263, 90}, {266, 112}, {0, 0}},
                                         CenterCase{"WiderOnlyLeftZeroTopCentred", {200, 768}, {266, 112}, {0, 328}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct ScaleCase {
    const char* name;
    int density;
    int textHeight;
    int fontHeight;
    int clientWidth;
    int buttonLeft;
};

class Scaling : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scaling, FontFollowsTheDensityAndLengthsTheTextHeight) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(TForm::ScaledFontHeight(-11, c.density, 96), c.fontHeight);
    EXPECT_EQ(TForm::ScaledLength(264, c.density, 96, c.textHeight, 13), c.clientWidth);
    EXPECT_EQ(TForm::ScaledLength(88, c.density, 96, c.textHeight, 13), c.buttonLeft);
}

INSTANTIATE_TEST_SUITE_P(Densities, Scaling,
                         testing::Values(ScaleCase{"DesignDensityKeepsEverySize", 96, 15, -11, 264, 88},
                                         ScaleCase{"At120DpiWithText16High", 120, 16, -14, 325, 108},
                                         ScaleCase{"At144DpiWithText19High", 144, 19, -17, 386, 129},
                                         // Below the design's density everything shrinks by the same rule.
                                         ScaleCase{"At72DpiWithText10High", 72, 10, -8, 203, 68}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
