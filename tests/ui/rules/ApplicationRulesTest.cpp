// The title taken from the executable's name, and the text of the exception display.

#include <gtest/gtest.h>

#include <string>

#include "ApplicationRules.h"

namespace {

// One row of either suite below. `name` becomes part of the test's name, so it must be unique
// within its suite and made of letters, digits and underscores. `input` and `expected` are
// compared byte for byte.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

std::string CaseName(const testing::TestParamInfo<TextCase>& testCase) { return testCase.param.name; }

class TitleFromExeName : public testing::TestWithParam<TextCase> {};

TEST_P(TitleFromExeName, CutsTheNameAndLowersAllButTheFirstCharacter) {
    EXPECT_EQ(ui_rules::TitleFromExeName(GetParam().input), GetParam().expected);
}

// DottedFolderIsNotTheName fixes the order of the steps: cutting at the first dot before dropping
// the folder would leave "x", not "Tool". Lower-casing can lengthen the text: İ takes two bytes, i
// with the combining dot three. The literals with \xFF and \xC5 are split because the letters A to
// F after them would be read as further digits of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Names, TitleFromExeName,
    testing::Values(TextCase{"UpperCaseNameAndExtension", "DBTool.EXE", "Dbtool"},
                    TextCase{"CutBeforeTheFirstDot", "Clean.Up.exe", "Clean"},
                    TextCase{"LowerCaseFirstLetterStays", "clean.exe", "clean"},
                    TextCase{"FolderIsDropped", "/usr/local/bin/usuwanie", "usuwanie"},
                    TextCase{"DottedFolderIsNotTheName", "/opt/x.y/Tool", "Tool"},
                    TextCase{"NonAsciiLettersAfterTheFirst", "ŻÓŁW.exe", "Żółw"},
                    TextCase{"NonAsciiFirstLetterStaysWhole", "Ńaś", "Ńaś"},
                    TextCase{"FirstCharacterOutsideTheBasicPlaneStaysWhole", "\U00010400\U00010400X",
                             "\U00010400\U00010428x"},
                    TextCase{"GreekAndCyrillic", "AΣΩДЖ", "Aσωдж"},
                    TextCase{"CapitalIWithDotAboveKeepsTheDot", "Aİ", "Ai\u0307"},
                    TextCase{"BytesThatAreNotUtf8Stay", "A\xFF" "CD", "A\xFF" "cd"},
                    TextCase{"FirstByteNotUtf8StaysAlone", "\xC5" "AB", "\xC5" "ab"},
                    TextCase{"NameStartingWithADot", ".hidden", ""},
                    TextCase{"EmptyPath", "", ""}),
    CaseName);

class ExceptionDisplayText : public testing::TestWithParam<TextCase> {};

// The last character's code is weighed against the full stop's, 46: "-" is 45 and stays, "/" is 47
// and gains a stop, while "!" (33), ")" (41) and a space (32) stay. The last byte of "ć" lies
// above 127, so a comparison that took it for a negative number would fail the Polish row.
TEST_P(ExceptionDisplayText, AppendsAFullStopAfterACharacterAboveIt) {
    EXPECT_EQ(ui_rules::ExceptionDisplayText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ExceptionDisplayText,
    testing::Values(TextCase{"LetterGetsAFullStop", "Connection lost", "Connection lost."},
                    TextCase{"FullStopStays", "Done.", "Done."},
                    TextCase{"ExclamationMarkStays", "Stop!", "Stop!"},
                    TextCase{"EmptyStaysEmpty", "", ""},
                    TextCase{"DigitGetsAFullStop", "Error 42", "Error 42."},
                    TextCase{"ColonGetsAFullStop", "Reason:", "Reason:."},
                    TextCase{"QuestionMarkGetsAFullStop", "Why?", "Why?."},
                    TextCase{"SlashJustAboveTheFullStop", "a/", "a/."},
                    TextCase{"HyphenJustBelowTheFullStop", "a-", "a-"},
                    TextCase{"ClosingParenthesisStays", "(x)", "(x)"},
                    TextCase{"TrailingSpaceStays", "x ", "x "},
                    TextCase{"PolishLetterGetsAFullStop", "zażółć", "zażółć."}),
    CaseName);

}  // namespace
