/*
 * Checks ParseRegFile against tables of texts held in memory. One table pairs well-formed texts
 * with the typed values they must give, one pairs broken texts with the line and part of the
 * reason of the ERegFileSyntax they must raise, and one checks that long input is quoted only in
 * part. Each row runs as a test of its own, named by its label, so a new case normally needs just
 * a new row. A last test looks parsed values up by name with FindRegFileValue. The tests share
 * only constant data and can run in any order.
 */
#include "RegFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RegExportText.h"
#include "TestBytes.h"

namespace {

using platform::ERegFileSyntax;
using platform::ParseRegFile;
using platform::RegFileValue;
using regtest::kKeyLine;
using regtest::kUtf16Bom;
using regtest::Utf16Le;

// The key that the texts are parsed for, with its root name in front. A key line that names a
// subkey of it or another root is a fault; only the case of the letters may differ.
constexpr char kKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN";

// One value the parser must return. The default value, written @ in the text, has the empty name.
struct Expected {
    std::string name;
    RegValueType type;
    // The bytes as the parser leaves them, not display text. A dword is four bytes, low byte
    // first, so dword:0000002a is 2a 00 00 00, and a string is UTF-8. An expand string keeps the
    // NUL that its hex list ends with.
    std::string data;
};

struct WellFormed {
    const char* label;
    std::string text;
    // In the order of the text, since the test compares by position. Empty when the text is
    // well-formed but holds no values.
    std::vector<Expected> values;
};

// Strings given as hex lists follow the least obvious rule. Under version 5 or without a header
// the bytes are UTF-16LE and come out as UTF-8: 42,01 is U+0142, giving C5 82, and 3d,d8,00,de is
// one surrogate pair, U+1F600, giving F0 9F 98 80. Under REGEDIT4 the bytes are narrow already, so
// 41,42,00 stays as it is. Types such as hex(7) keep their bytes unconverted. Bytes() spells
// values with a NUL, because a std::string built from a plain literal ends at the first one.
const WellFormed kWellFormed[] = {
    {.label = "StringWithEscapesAndCrLf",
     .text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n"
             "\"Sciezka\"=\"C:\\\\Bazy\\\\\\\"ZN\\\".fdb\"\r\n",
     .values = {{"Sciezka", REG_SZ, "C:\\Bazy\\\"ZN\".fdb"}}},
    {.label = "Utf8TextAndName",
     .text = kKeyLine + "\"Ścieżka\"=\"zażółć\"\n",
     .values = {{"Ścieżka", REG_SZ, "zażółć"}}},
    {.label = "ExpandStringIsUtf16UnderVersion5",
     .text = "Windows Registry Editor Version 5.00\n" + kKeyLine +
             "\"Sciezka\"=hex(2):25,00,44,00,25,00,42,01,3d,d8,00,de,00,00\n",
     .values = {{"Sciezka", REG_EXPAND_SZ, "%D%\xC5\x82\xF0\x9F\x98\x80" + Bytes({0})}}},
    {.label = "ExpandStringIsUtf16WithoutHeader",
     .text = kKeyLine + "\"Sciezka\"=hex(2):41,00,42,00,00,00\n",
     .values = {{"Sciezka", REG_EXPAND_SZ, Bytes({'A', 'B', 0})}}},
    {.label = "ExpandStringIsNarrowUnderRegedit4",
     .text = "REGEDIT4\n" + kKeyLine + "\"Sciezka\"=hex(2):41,42,00\n",
     .values = {{"Sciezka", REG_EXPAND_SZ, Bytes({'A', 'B', 0})}}},
    {.label = "StringAsHexList", .text = kKeyLine + "\"S\"=hex(1):78,00\n", .values = {{"S", REG_SZ, "x"}}},
    {.label = "Dwords",
     .text = kKeyLine + "\"N\"=dword:0000002a\n\"M\"=DWORD:FFFFFFFE\n\"One\"=dword:1\n",
     .values = {{"N", REG_DWORD, Bytes({0x2a, 0, 0, 0})},
                {"M", REG_DWORD, Bytes({0xfe, 0xff, 0xff, 0xff})},
                {"One", REG_DWORD, Bytes({1, 0, 0, 0})}}},
    {.label = "OtherTypesKeepTheirBytes",
     .text = kKeyLine +
             "\"Bin\"=hex:01,ff, 7f\n\"Multi\"=hex(7):41,00,00,00,00,00\n\"Q\"=hex(b):2a,00,00,00,00,00,00,00\n"
             "\"Empty\"=hex:\n",
     .values = {{"Bin", REG_BINARY, Bytes({1, 0xff, 0x7f})},
                {"Multi", REG_MULTI_SZ, Bytes({0x41, 0, 0, 0, 0, 0})},
                {"Q", REG_QWORD, Bytes({0x2a, 0, 0, 0, 0, 0, 0, 0})},
                {"Empty", REG_BINARY, ""}}},
    {.label = "DefaultValueAndEmptyStrings",
     .text = kKeyLine + "@=\"domyślna\"\n\"A\"=\"\"\n\"B\"=hex(2):\n",
     .values = {{"", REG_SZ, "domyślna"}, {"A", REG_SZ, ""}, {"B", REG_EXPAND_SZ, ""}}},
    {.label = "CommentsAndBlankLines",
     .text = "REGEDIT4\n; \"Hidden\"=\"x\"\n   \n" + kKeyLine + "\t; indented comment \\\n\"Seen\"=\"y\"  \n;\n",
     .values = {{"Seen", REG_SZ, "y"}}},
    {.label = "ContinuedHexList",
     .text = "Windows Registry Editor Version 5.00\n" + kKeyLine +
             "\"Sciezka\"=hex(2):6c,00,6f,00,\\\n  63,00,61,00,\\\n\t6c,00,00,00\n\"After\"=\"z\"\n",
     .values = {{"Sciezka", REG_EXPAND_SZ, "local" + Bytes({0})}, {"After", REG_SZ, "z"}}},
    {.label = "KeyLineInAnyCaseAndRepeated",
     .text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[hkey_current_user\\software\\txl\\zn]\n"
             "\"A\"=\"1\"\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\n\"B\"=\"2\"\n",
     .values = {{"A", REG_SZ, "1"}, {"B", REG_SZ, "2"}}},
    {.label = "BlanksAroundEquals",
     .text = kKeyLine + "\"A\" = \"1\"\n@\t=dword:2\n",
     .values = {{"A", REG_SZ, "1"}, {"", REG_DWORD, Bytes({2, 0, 0, 0})}}},
    {.label = "EmptyFile", .text = "", .values = {}},
    {.label = "HeaderOnly", .text = "REGEDIT4", .values = {}},
    {.label = "Utf16LeAsRegeditExportsIt",
     .text =
         kUtf16Bom + Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n"
                             "\"Sciezka\"=\"localhost:/dane/zażółć\xF0\x9F\x98\x80.fdb\"\r\n"
                             "\"Inna\"=hex(2):41,00,00,00\r\n\r\n"),
     .values = {{"Sciezka", REG_SZ, "localhost:/dane/zażółć\xF0\x9F\x98\x80.fdb"},
                {"Inna", REG_EXPAND_SZ, Bytes({'A', 0})}}},
    {.label = "Utf16LeWithoutLineEnds",
     .text = kUtf16Bom + Utf16Le(kKeyLine + "\"A\"=\"1\""),
     .values = {{"A", REG_SZ, "1"}}},
    {.label = "Utf16LeByteOrderMarkOnly", .text = kUtf16Bom, .values = {}},
    // The header line may be left out; the key line may not.
    {.label = "KeyLineWithoutHeader",
     .text = kKeyLine + "\"Sciezka\"=\"localhost:/x.fdb\"\n",
     .values = {{"Sciezka", REG_SZ, "localhost:/x.fdb"}}},
    {.label = "CommentsBeforeTheKeyLine",
     .text = "; ustawienia\n\n" + kKeyLine + "\"Sciezka\"=\"y\"\n",
     .values = {{"Sciezka", REG_SZ, "y"}}},
    {.label = "KeyLineOnly", .text = kKeyLine, .values = {}},
};

class RegFileWellFormed : public ::testing::TestWithParam<WellFormed> {};

TEST_P(RegFileWellFormed, GivesTheTypedValues) {
    const WellFormed& row = GetParam();
    std::vector<RegFileValue> values = ParseRegFile(row.text, kKey);
    // Fatal, because with unequal counts the loop below could index past the end of the shorter
    // list.
    ASSERT_EQ(values.size(), row.values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Adds the position to a failure report, since the checks below look the same for each
        // value.
        SCOPED_TRACE("value " + std::to_string(i));
        EXPECT_EQ(values[i].name, row.values[i].name);
        EXPECT_EQ(values[i].type, row.values[i].type);
        // Compares the full length, embedded NULs included, so a lost or added terminator shows.
        EXPECT_EQ(values[i].data, row.values[i].data);
    }
}

// The label becomes part of the test's name, so it must be unique within its table and made of
// letters, digits or underscores; GoogleTest rejects other names when it registers the tests.
INSTANTIATE_TEST_SUITE_P(Table, RegFileWellFormed, ::testing::ValuesIn(kWellFormed),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

struct Malformed {
    const char* label;
    std::string text;
    // Counted from 1 over the physical lines, with blank lines, comments and continuation lines
    // included. A fault in a continued entry is reported at the line where the entry starts.
    int line;
    const char* reason;  // a part of the reason
};

const Malformed kMalformed[] = {
    {.label = "UnknownLine", .text = kKeyLine + "\"A\"=\"x\"\nSciezka=x\n", .line = 3, .reason = "neither"},
    {.label = "OtherKey",
     .text = "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN\\Sub]\n",
     .line = 2,
     .reason = "names [HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN\\Sub]"},
    {.label = "OtherRoot", .text = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TXL\\ZN]\n", .line = 1, .reason = "names"},
    {.label = "KeyLineUnclosed", .text = "\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN\n", .line = 2, .reason = "]"},
    {.label = "NoEquals", .text = kKeyLine + "\"A\" \"x\"\n", .line = 2, .reason = "'=' expected"},
    {.label = "UnclosedName", .text = kKeyLine + "\"A=\"x\"\n", .line = 2, .reason = "'=' expected"},
    {.label = "UnclosedText", .text = kKeyLine + "\"A\"=\"x\n", .line = 2, .reason = "closing quote"},
    {.label = "SingleBackslash",
     .text = kKeyLine + "\"Sciezka\"=\"C:\\Bazy\\zn.fdb\"\n",
     .line = 2,
     .reason = "backslash"},
    {.label = "TextAfterString", .text = kKeyLine + "\"A\"=\"x\" y\n", .line = 2, .reason = "after the closing quote"},
    {.label = "DwordTooLong", .text = kKeyLine + "\"A\"=dword:123456789\n", .line = 2, .reason = "dword"},
    {.label = "DwordNotHex", .text = kKeyLine + "\"A\"=dword:12g4\n", .line = 2, .reason = "dword"},
    {.label = "DwordEmpty", .text = kKeyLine + "\"A\"=dword:\n", .line = 2, .reason = "dword"},
    {.label = "BadByte", .text = kKeyLine + "\"A\"=hex:01,zz\n", .line = 2, .reason = "'zz'"},
    {.label = "ByteTooLong", .text = kKeyLine + "\"A\"=hex:123\n", .line = 2, .reason = "'123'"},
    {.label = "EmptyByte", .text = kKeyLine + "\"A\"=hex:01,,02\n", .line = 2, .reason = "''"},
    {.label = "TrailingComma", .text = kKeyLine + "\"A\"=hex:01,\n", .line = 2, .reason = "''"},
    {.label = "BadHexType", .text = kKeyLine + "\"A\"=hex(zz):00\n", .line = 2, .reason = "hex("},
    {.label = "NoColonAfterHex", .text = kKeyLine + "\"A\"=hex(2)00\n", .line = 2, .reason = "':'"},
    {.label = "UnknownData", .text = kKeyLine + "\"A\"=qword:1\n", .line = 2, .reason = "unknown kind"},
    {.label = "Deletion", .text = kKeyLine + "\"A\"=-\n", .line = 2, .reason = "deletion"},
    {.label = "OddUtf16", .text = kKeyLine + "\"A\"=hex(2):41,00,42\n", .line = 2, .reason = "UTF-16LE"},
    {.label = "LoneSurrogate", .text = kKeyLine + "\"A\"=hex(2):3d,d8,41,00\n", .line = 2, .reason = "UTF-16LE"},
    {.label = "ContinuesPastTheEnd",
     .text = "REGEDIT4\n" + kKeyLine + "\"A\"=hex:01,\\\n",
     .line = 3,
     .reason = "past the end"},
    {.label = "CountsContinuedLines",
     .text = "REGEDIT4\n" + kKeyLine + "\"A\"=hex:01,\\\n  02\n\"B\"=bogus\n",
     .line = 5,
     .reason = "unknown kind"},
    {.label = "FaultInContinuationNamesTheEntry",
     .text = "REGEDIT4\n" + kKeyLine + "\"A\"=hex:01,\\\n  0x\n",
     .line = 3,
     .reason = "'0x'"},
    {.label = "SameNameInOtherCase",
     .text = kKeyLine + "\"Sciezka\"=\"a\"\n\"SCIEZKA\"=\"b\"\n",
     .line = 3,
     .reason = "already given on line 2"},
    {.label = "DefaultValueTwice",
     .text = kKeyLine + "@=\"a\"\n\"\"=\"b\"\n",
     .line = 3,
     .reason = "@ was already given on line 2"},
    {.label = "HeaderNotFirst", .text = "\nREGEDIT4\n", .line = 2, .reason = "first line"},
    {.label = "BigEndianUtf16File", .text = "\xFE\xFF\0W\0i", .line = 1, .reason = "big-endian UTF-16"},
    {.label = "Utf16LeFileOfOddLength",
     .text = kUtf16Bom + Utf16Le("REGEDIT4\r\n\"A\"=\"1\"\r\n") + "A",
     .line = 3,
     .reason = "middle of a character"},
    {.label = "Utf16LeFileWithLoneHighSurrogate",
     .text = kUtf16Bom + Utf16Le("REGEDIT4\n\"A\"=\"") + "\x3d\xd8" + Utf16Le("\"\n"),
     .line = 2,
     .reason = "lone surrogate"},
    {.label = "Utf16LeFileWithLoneLowSurrogate",
     .text = kUtf16Bom + Utf16Le("\n\n\"A\"=\"") + Bytes({0x00, 0xdc}) + Utf16Le("\"\n"),
     .line = 3,
     .reason = "lone surrogate"},
    {.label = "Utf16LeFileEndingInHighSurrogate",
     .text = kUtf16Bom + Utf16Le("\"A\"=\"x") + "\x3d\xd8",
     .line = 1,
     .reason = "lone surrogate"},
    {.label = "Utf16LeFileFaultNamesItsLine",
     .text = kUtf16Bom + Utf16Le("REGEDIT4\r\n" + kKeyLine + "\"A\"=dword:xyz\r\n"),
     .line = 3,
     .reason = "dword"},
    {.label = "InvalidUtf8",
     .text = "REGEDIT4\n" + kKeyLine + "\"A\"=\"1\"\n\"B\"=\"\xC5\"\n",
     .line = 4,
     .reason = "UTF-8"},
    {.label = "OverlongUtf8", .text = "\"B\"=\"\xC0\xAF\"\n", .line = 1, .reason = "UTF-8"},
    // A value line before any key line belongs to no key: it is not taken for Sciezka.
    {.label = "ValueWithoutAKeyLine",
     .text = "\"Sciezka\"=\"localhost:/x.fdb\"\n",
     .line = 1,
     .reason = "a value before the key line"},
    {.label = "ValueBeforeTheKeyLine",
     .text = "Windows Registry Editor Version 5.00\r\n\r\n\"Sciezka\"=\"x\"\r\n" + kKeyLine,
     .line = 3,
     .reason = "a value before the key line [HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]"},
    {.label = "DefaultValueBeforeTheKeyLine",
     .text = "REGEDIT4\n; uwaga\n@=\"x\"\n" + kKeyLine,
     .line = 3,
     .reason = "a value before the key line"},
    {.label = "ContinuedValueBeforeTheKeyLine",
     .text = "\"Sciezka\"=hex(2):41,00,\\\n  00,00\n" + kKeyLine,
     .line = 1,
     .reason = "a value before the key line"},
};

class RegFileMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(RegFileMalformed, NamesTheLine) {
    const Malformed& row = GetParam();
    try {
        ParseRegFile(row.text, kKey);
        // Reached only if nothing was thrown. FAIL records the failure and returns without
        // throwing, so the handler below does not see it. An exception of an unrelated type passes
        // the handler and is reported by GoogleTest.
        FAIL() << "parsed without a fault";
    } catch (const ERegFileSyntax& fault) {
        EXPECT_EQ(fault.Line(), row.line) << fault.what();
        // A substring is enough, so the wording around it can change without touching the table.
        EXPECT_NE(fault.Reason().find(row.reason), std::string::npos) << fault.what();
        // The layout of the message is fixed exactly: the line number, then the full reason.
        EXPECT_EQ(fault.Message(), "line " + std::to_string(row.line) + ": " + fault.Reason());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegFileMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

struct LongQuote {
    const char* label;
    std::string text;
    std::string excerpt;  // what the reason quotes
};

// Joins whole units, and zero times gives an empty string. This lets the table below count in
// characters: ż takes two bytes in UTF-8, so 64 of them are 128 bytes.
std::string Repeat(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// This and kCut must stand above kLongQuotes: dynamic initialisation within a source file runs
// from top to bottom, and the rows are built from both.
const std::string kLong = Repeat("N", 100000);
// The expected quote: the first 64 characters, then an ellipsis in place of the other 99,936.
const std::string kCut = Repeat("N", 64) + "\u2026";

// The limit counts characters, not bytes. A name of 65 ż is cut to 64 plus the ellipsis, while one
// of exactly 64 is quoted whole, with the closing quote straight after it. The rows with names
// write the same entry twice, because it is the fault for a repeated name that quotes the name.
const LongQuote kLongQuotes[] = {
    {.label = "KeyLine", .text = "[" + kLong + "]\n", .excerpt = "[" + kCut + "]"},
    {.label = "Byte", .text = kKeyLine + "\"A\"=hex:01," + kLong + "\n", .excerpt = "'" + kCut + "'"},
    {.label = "RepeatedName",
     .text = kKeyLine + "\"" + kLong + "\"=\"1\"\n\"" + kLong + "\"=\"2\"\n",
     .excerpt = "\"" + kCut + "\""},
    {.label = "CutBetweenCharacters",
     .text = kKeyLine + Repeat("\"" + Repeat("ż", 65) + "\"=\"\"\n", 2),
     .excerpt = "\"" + Repeat("ż", 64) + "\u2026\""},
    {.label = "SixtyFourCharactersWhole",
     .text = kKeyLine + Repeat("\"" + Repeat("ż", 64) + "\"=\"\"\n", 2),
     .excerpt = "\"" + Repeat("ż", 64) + "\""},
};

class RegFileLongQuote : public ::testing::TestWithParam<LongQuote> {};

TEST_P(RegFileLongQuote, IsCutInTheReason) {
    try {
        ParseRegFile(GetParam().text, kKey);
        FAIL() << "parsed without a fault";
    } catch (const ERegFileSyntax& fault) {
        EXPECT_NE(fault.Reason().find(GetParam().excerpt), std::string::npos) << fault.Reason();
        // Measured in bytes. The excerpt alone would not prove the cut, since a reason could hold
        // it and still quote the 100,000 characters elsewhere.
        EXPECT_LT(fault.Reason().size(), 300u) << fault.Reason();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegFileLongQuote, ::testing::ValuesIn(kLongQuotes),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(RegFileLookup, MatchesNamesInAnyCaseOnly) {
    // The stored names can catch a loose comparison: Sciezka2 begins with the whole of Sciezka,
    // and the default value must not answer for a name that is missing.
    std::vector<RegFileValue> values =
        ParseRegFile(kKeyLine + "@=\"d\"\n\"Sciezka\"=\"s\"\n\"Sciezka2\"=\"t\"\n", kKey);
    for (const char* name : {"Sciezka", "SCIEZKA", "sciezka", "sCiEzKa"}) {
        const RegFileValue* found = platform::FindRegFileValue(values, name);
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->data, "s") << name;
    }
    // A prefix of a stored name and a name with a trailing blank both give null: letter case is
    // the only difference that is ignored.
    EXPECT_EQ(platform::FindRegFileValue(values, "Sciezk"), nullptr);
    EXPECT_EQ(platform::FindRegFileValue(values, "Sciezka "), nullptr);
    // The empty name finds the @ entry, which the parser stores under that name.
    const RegFileValue* byDefault = platform::FindRegFileValue(values, "");
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->data, "d");
}

}  // namespace
