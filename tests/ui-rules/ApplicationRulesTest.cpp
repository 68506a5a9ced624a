// The title taken from the executable's name, and the text of the exception display.

#include <gtest/gtest.h>

#include <string>

#include "ApplicationRules.h"

namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Names, TitleFromExeName,
    testing::Values(TextCase{.name = "UpperCaseNameAndExtension", .input = "DBTool.EXE", .expected = "Dbtool"},
                    TextCase{.name = "CutBeforeTheFirstDot", .input = "Clean.Up.exe", .expected = "Clean"},
                    TextCase{.name = "LowerCaseFirstLetterStays", .input = "clean.exe", .expected = "clean"},
                    TextCase{.name = "FolderIsDropped", .input = "/usr/local/bin/usuwanie", .expected = "usuwanie"},
                    TextCase{.name = "DottedFolderIsNotTheName", .input = "/opt/x.y/Tool", .expected = "Tool"},
                    TextCase{.name = "NonAsciiLettersAfterTheFirst", .input = "ŻÓŁW.exe", .expected = "Żółw"},
                    TextCase{.name = "NonAsciiFirstLetterStaysWhole", .input = "Ńaś", .expected = "Ńaś"},
                    TextCase{.name = "FirstCharacterOutsideTheBasicPlaneStaysWhole",
                             .input = "\U00010400\U00010400X",
                             .expected = "\U00010400\U00010428x"},
                    TextCase{.name = "GreekAndCyrillic", .input = "AΣΩДЖ", .expected = "Aσωдж"},
                    TextCase{.name = "CapitalIWithDotAboveKeepsTheDot", .input = "Aİ", .expected = "Ai\u0307"},
                    TextCase{.name = "BytesThatAreNotUtf8Stay",
                             .input = "A\xFF"
                                      "CD",
                             .expected = "A\xFF"
                                         "cd"},
                    TextCase{.name = "FirstByteNotUtf8StaysAlone",
                             .input = "\xC5"
                                      "AB",
                             .expected = "\xC5"
                                         "ab"},
                    TextCase{.name = "NameStartingWithADot", .input = ".hidden", .expected = ""},
                    TextCase{.name = "EmptyPath", .input = "", .expected = ""}),
    CaseName);

class ExceptionDisplayText : public testing::TestWithParam<TextCase> {};

TEST_P(ExceptionDisplayText, AppendsAFullStopAfterACharacterAboveIt) {
    EXPECT_EQ(ui_rules::ExceptionDisplayText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ExceptionDisplayText,
    testing::Values(TextCase{.name = "LetterGetsAFullStop", .input = "Connection lost", .expected = "Connection lost."},
                    TextCase{.name = "FullStopStays", .input = "Done.", .expected = "Done."},
                    TextCase{.name = "ExclamationMarkStays", .input = "Stop!", .expected = "Stop!"},
                    TextCase{.name = "EmptyStaysEmpty", .input = "", .expected = ""},
                    TextCase{.name = "DigitGetsAFullStop", .input = "Error 42", .expected = "Error 42."},
                    TextCase{.name = "ColonGetsAFullStop", .input = "Reason:", .expected = "Reason:."},
                    TextCase{.name = "QuestionMarkGetsAFullStop", .input = "Why?", .expected = "Why?."},
                    TextCase{.name = "SlashJustAboveTheFullStop", .input = "a/", .expected = "a/."},
                    TextCase{.name = "HyphenJustBelowTheFullStop", .input = "a-", .expected = "a-"},
                    TextCase{.name = "ClosingParenthesisStays", .input = "(x)", .expected = "(x)"},
                    TextCase{.name = "TrailingSpaceStays", .input = "x ", .expected = "x "},
                    TextCase{.name = "PolishLetterGetsAFullStop", .input = "zażółć", .expected = "zażółć."}),
    CaseName);

}  // namespace
