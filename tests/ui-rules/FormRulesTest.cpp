// Where a centred window goes, and how design sizes grow on a denser screen.

#include <gtest/gtest.h>

#include <string>

#include "FormRules.h"

namespace {

struct CenterCase {
    const char* name;
    TSize screen;
    TSize window;
    TPoint at;
};

class ScreenCenter : public testing::TestWithParam<CenterCase> {};

TEST_P(ScreenCenter, HalvesRoundTowardZeroAndNeverGoNegative) {
    EXPECT_EQ(ui_rules::ScreenCenter(GetParam().screen, GetParam().window), GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenCenter,
    testing::Values(
        CenterCase{.name = "EvenDifferences", .screen = {1024, 768}, .window = {266, 112}, .at = {379, 328}},
        CenterCase{
            .name = "OddDifferencesRoundTowardZero", .screen = {1025, 769}, .window = {264, 91}, .at = {380, 339}},
        CenterCase{.name = "OddInBothDirections", .screen = {1025, 768}, .window = {264, 91}, .at = {380, 338}},
        CenterCase{.name = "WindowAsLargeAsTheScreen", .screen = {800, 600}, .window = {800, 600}, .at = {0, 0}},
        CenterCase{.name = "NegativeOddHalfBecomesZero", .screen = {263, 90}, .window = {266, 112}, .at = {0, 0}},
        CenterCase{.name = "WiderOnlyLeftZeroTopCentred", .screen = {200, 768}, .window = {266, 112}, .at = {0, 328}}),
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
    EXPECT_EQ(ui_rules::ScaledFontHeight(-11, c.density, 96), c.fontHeight);
    EXPECT_EQ(ui_rules::ScaledLength(264, c.density, 96, c.textHeight, 13), c.clientWidth);
    EXPECT_EQ(ui_rules::ScaledLength(88, c.density, 96, c.textHeight, 13), c.buttonLeft);
}

INSTANTIATE_TEST_SUITE_P(Densities, Scaling,
                         testing::Values(ScaleCase{.name = "DesignDensityKeepsEverySize",
                                                   .density = 96,
                                                   .textHeight = 15,
                                                   .fontHeight = -11,
                                                   .clientWidth = 264,
                                                   .buttonLeft = 88},
                                         ScaleCase{.name = "At120DpiWithText16High",
                                                   .density = 120,
                                                   .textHeight = 16,
                                                   .fontHeight = -14,
                                                   .clientWidth = 325,
                                                   .buttonLeft = 108},
                                         ScaleCase{.name = "At144DpiWithText19High",
                                                   .density = 144,
                                                   .textHeight = 19,
                                                   .fontHeight = -17,
                                                   .clientWidth = 386,
                                                   .buttonLeft = 129},
                                         // Below the design's density everything shrinks by the same rule.
                                         ScaleCase{.name = "At72DpiWithText10High",
                                                   .density = 72,
                                                   .textHeight = 10,
                                                   .fontHeight = -8,
                                                   .clientWidth = 203,
                                                   .buttonLeft = 68}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
