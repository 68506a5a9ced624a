#include "RegFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TestBytes.h"
#include "Utf8.h"

namespace {

using platform::ERegFileSyntax;
using platform::ParseRegFile;
using platform::RegFileValue;

constexpr char kKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN";

struct Expected {
    std::string name;
    RegValueType type;
    std::string data;
};

struct WellFormed {
    const char* label;
    std::string text;
    std::vector<Expected> values;
};

// UTF-8 text as UTF-16LE bytes, the form regedit exports.
std::string Utf16Le(std::string_view utf8) {
    std::string out;
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = platform::DecodeUtf8(utf8, i, code);
        if (length == 0) throw std::invalid_argument("the test's text is not UTF-8");
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
        i += length;
    }
    return out;
}

const std::string kUtf16Bom = "\xFF\xFE";

// The key line that the values follow.
const std::string kKeyLine = std::string("[") + kKey + "]\n";

const WellFormed kWellFormed[] = {
    {"StringWithEscapesAndCrLf",
     "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n"
     "\"Sciezka\"=\"C:\\\\Bazy\\\\\\\"ZN\\\".fdb\"\r\n",
     {{"Sciezka", REG_SZ, "C:\\Bazy\\\"ZN\".fdb"}}},
    {"Utf8TextAndName", kKeyLine + "\"Ścieżka\"=\"zażółć\"\n", {{"Ścieżka", REG_SZ, "zażółć"}}},
    {"ExpandStringIsUtf16UnderVersion5",
     "Windows Registry Editor Version 5.00\n" + kKeyLine +
     "\"Sciezka\"=hex(2):25,00,44,00,25,00,42,01,3d,d8,00,de,00,00\n",
     {{"Sciezka", REG_EXPAND_SZ, "%D%\xC5\x82\xF0\x9F\x98\x80" + Bytes({0})}}},
    {"ExpandStringIsUtf16WithoutHeader", kKeyLine + "\"Sciezka\"=hex(2):41,00,42,00,00,00\n",
     {{"Sciezka", REG_EXPAND_SZ, Bytes({'A', 'B', 0})}}},
    {"ExpandStringIsNarrowUnderRegedit4", "REGEDIT4\n" + kKeyLine + "\"Sciezka\"=hex(2):41,42,00\n",
     {{"Sciezka", REG_EXPAND_SZ, Bytes({'A', 'B', 0})}}},
    {"StringAsHexList", kKeyLine + "\"S\"=hex(1):78,00\n", {{"S", REG_SZ, "x"}}},
    {"Dwords", kKeyLine + "\"N\"=dword:0000002a\n\"M\"=DWORD:FFFFFFFE\n\"One\"=dword:1\n",
     {{"N", REG_DWORD, Bytes({0x2a, 0, 0, 0})},
      {"M", REG_DWORD, Bytes({0xfe, 0xff, 0xff, 0xff})},
      {"One", REG_DWORD, Bytes({1, 0, 0, 0})}}},
    {"OtherTypesKeepTheirBytes",
     kKeyLine + "\"Bin\"=hex:01,ff, 7f\n\"Multi\"=hex(7):41,00,00,00,00,00\n\"Q\"=hex(b):2a,00,00,00,00,00,00,00\n"
     "\"Empty\"=hex:\n",
     {{"Bin", REG_BINARY, Bytes({1, 0xff, 0x7f})},
      {"Multi", REG_MULTI_SZ, Bytes({0x41, 0, 0, 0, 0, 0})},
      {"Q", REG_QWORD, Bytes({0x2a, 0, 0, 0, 0, 0, 0, 0})},
      {"Empty", REG_BINARY, ""}}},
    {"DefaultValueAndEmptyStrings", kKeyLine + "@=\"domyślna\"\n\"A\"=\"\"\n\"B\"=hex(2):\n",
     {{"", REG_SZ, "domyślna"}, {"A", REG_SZ, ""}, {"B", REG_EXPAND_SZ, ""}}},
    {"CommentsAndBlankLines",
     "REGEDIT4\n; \"Hidden\"=\"x\"\n   \n" + kKeyLine + "\t; indented comment \\\n\"Seen\"=\"y\"  \n;\n",
     {{"Seen", REG_SZ, "y"}}},
    {"ContinuedHexList",
     "Windows Registry Editor Version 5.00\n" + kKeyLine +
     "\"Sciezka\"=hex(2):6c,00,6f,00,\\\n  63,00,61,00,\\\n\t6c,00,00,00\n\"After\"=\"z\"\n",
     {{"Sciezka", REG_EXPAND_SZ, "local" + Bytes({0})}, {"After", REG_SZ, "z"}}},
    {"KeyLineInAnyCaseAndRepeated",
     "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[hkey_current_user\\software\\txl\\zn]\n"
     "\"A\"=\"1\"\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\n\"B\"=\"2\"\n",
     {{"A", REG_SZ, "1"}, {"B", REG_SZ, "2"}}},
    {"BlanksAroundEquals", kKeyLine + "\"A\" = \"1\"\n@\t=dword:2\n", {{"A", REG_SZ, "1"}, {"", REG_DWORD, Bytes({2, 0, 0, 0})}}},
    {"EmptyFile", "", {}},
    {"HeaderOnly", "REGEDIT4", {}},
    {"Utf16LeAsRegeditExportsIt",
     kUtf16Bom + Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n"
                         "\"Sciezka\"=\"localhost:/dane/zażółć\xF0\x9F\x98\x80.fdb\"\r\n"
                         "\"Inna\"=hex(2):41,00,00,00\r\n\r\n"),
     {{"Sciezka", REG_SZ, "localhost:/dane/zażółć\xF0\x9F\x98\x80.fdb"}, {"Inna", REG_EXPAND_SZ, Bytes({'A', 0})}}},
    {"Utf16LeWithoutLineEnds", kUtf16Bom + Utf16Le(kKeyLine + "\"A\"=\"1\""), {{"A", REG_SZ, "1"}}},
    {"Utf16LeByteOrderMarkOnly", kUtf16Bom, {}},
    // The header line may be left out; the key line may not.
    {"KeyLineWithoutHeader", kKeyLine + "\"Sciezka\"=\"localhost:/x.fdb\"\n", {{"Sciezka", REG_SZ, "localhost:/x.fdb"}}},
    {"CommentsBeforeTheKeyLine", "; ustawienia\n\n" + kKeyLine + "\"Sciezka\"=\"y\"\n", {{"Sciezka", REG_SZ, "y"}}},
    {"KeyLineOnly", kKeyLine, {}},
};

class RegFileWellFormed : public ::testing::TestWithParam<WellFormed> {};

TEST_P(RegFileWellFormed, GivesTheTypedValues) {
    const WellFormed& row = GetParam();
    std::vector<RegFileValue> values = ParseRegFile(row.text, kKey);
    ASSERT_EQ(values.size(), row.values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE("value " + std::to_string(i));
        EXPECT_EQ(values[i].name, row.values[i].name);
        EXPECT_EQ(values[i].type, row.values[i].type);
        EXPECT_EQ(values[i].data, row.values[i].data);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegFileWellFormed, ::testing::ValuesIn(kWellFormed),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

struct Malformed {
    const char* label;
    std::string text;
    int line;
    const char* reason;  // a part of the reason
};

const Malformed kMalformed[] = {
    {"UnknownLine", kKeyLine + "\"A\"=\"x\"\nSciezka=x\n", 3, "neither"},
    {"OtherKey", "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN\\Sub]\n", 2, "names [HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN\\Sub]"},
    {"OtherRoot", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TXL\\ZN]\n", 1, "names"},
    {"KeyLineUnclosed", "\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN\n", 2, "]"},
    {"NoEquals", kKeyLine + "\"A\" \"x\"\n", 2, "'=' expected"},
    {"UnclosedName", kKeyLine + "\"A=\"x\"\n", 2, "'=' expected"},
    {"UnclosedText", kKeyLine + "\"A\"=\"x\n", 2, "closing quote"},
    {"SingleBackslash", kKeyLine + "\"Sciezka\"=\"C:\\Bazy\\zn.fdb\"\n", 2, "backslash"},
    {"TextAfterString", kKeyLine + "\"A\"=\"x\" y\n", 2, "after the closing quote"},
    {"DwordTooLong", kKeyLine + "\"A\"=dword:123456789\n", 2, "dword"},
    {"DwordNotHex", kKeyLine + "\"A\"=dword:12g4\n", 2, "dword"},
    {"DwordEmpty", kKeyLine + "\"A\"=dword:\n", 2, "dword"},
    {"BadByte", kKeyLine + "\"A\"=hex:01,zz\n", 2, "'zz'"},
    {"ByteTooLong", kKeyLine + "\"A\"=hex:123\n", 2, "'123'"},
    {"EmptyByte", kKeyLine + "\"A\"=hex:01,,02\n", 2, "''"},
    {"TrailingComma", kKeyLine + "\"A\"=hex:01,\n", 2, "''"},
    {"BadHexType", kKeyLine + "\"A\"=hex(zz):00\n", 2, "hex("},
    {"NoColonAfterHex", kKeyLine + "\"A\"=hex(2)00\n", 2, "':'"},
    {"UnknownData", kKeyLine + "\"A\"=qword:1\n", 2, "unknown kind"},
    {"Deletion", kKeyLine + "\"A\"=-\n", 2, "deletion"},
    {"OddUtf16", kKeyLine + "\"A\"=hex(2):41,00,42\n", 2, "UTF-16LE"},
    {"LoneSurrogate", kKeyLine + "\"A\"=hex(2):3d,d8,41,00\n", 2, "UTF-16LE"},
    {"ContinuesPastTheEnd", "REGEDIT4\n" + kKeyLine + "\"A\"=hex:01,\\\n", 3, "past the end"},
    {"CountsContinuedLines", "REGEDIT4\n" + kKeyLine + "\"A\"=hex:01,\\\n  02\n\"B\"=bogus\n", 5, "unknown kind"},
    {"FaultInContinuationNamesTheEntry", "REGEDIT4\n" + kKeyLine + "\"A\"=hex:01,\\\n  0x\n", 3, "'0x'"},
    {"SameNameInOtherCase", kKeyLine + "\"Sciezka\"=\"a\"\n\"SCIEZKA\"=\"b\"\n", 3, "already given on line 2"},
    {"DefaultValueTwice", kKeyLine + "@=\"a\"\n\"\"=\"b\"\n", 3, "@ was already given on line 2"},
    {"HeaderNotFirst", "\nREGEDIT4\n", 2, "first line"},
    {"BigEndianUtf16File", "\xFE\xFF\0W\0i", 1, "big-endian UTF-16"},
    {"Utf16LeFileOfOddLength", kUtf16Bom + Utf16Le("REGEDIT4\r\n\"A\"=\"1\"\r\n") + "A", 3, "middle of a character"},
    {"Utf16LeFileWithLoneHighSurrogate", kUtf16Bom + Utf16Le("REGEDIT4\n\"A\"=\"") + "\x3d\xd8" + Utf16Le("\"\n"), 2,
     "lone surrogate"},
    {"Utf16LeFileWithLoneLowSurrogate", kUtf16Bom + Utf16Le("\n\n\"A\"=\"") + Bytes({0x00, 0xdc}) + Utf16Le("\"\n"), 3,
     "lone surrogate"},
    {"Utf16LeFileEndingInHighSurrogate", kUtf16Bom + Utf16Le("\"A\"=\"x") + "\x3d\xd8", 1, "lone surrogate"},
    {"Utf16LeFileFaultNamesItsLine", kUtf16Bom + Utf16Le("REGEDIT4\r\n" + kKeyLine + "\"A\"=dword:xyz\r\n"), 3, "dword"},
    {"InvalidUtf8", "REGEDIT4\n" + kKeyLine + "\"A\"=\"1\"\n\"B\"=\"\xC5\"\n", 4, "UTF-8"},
    {"OverlongUtf8", "\"B\"=\"\xC0\xAF\"\n", 1, "UTF-8"},
    // A value line before any key line belongs to no key: it is not taken for Sciezka.
    {"ValueWithoutAKeyLine", "\"Sciezka\"=\"localhost:/x.fdb\"\n", 1, "a value before the key line"},
    {"ValueBeforeTheKeyLine", "Windows Registry Editor Version 5.00\r\n\r\n\"Sciezka\"=\"x\"\r\n" + kKeyLine, 3,
     "a value before the key line [HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]"},
    {"DefaultValueBeforeTheKeyLine", "REGEDIT4\n; uwaga\n@=\"x\"\n" + kKeyLine, 3, "a value before the key line"},
    {"ContinuedValueBeforeTheKeyLine", "\"Sciezka\"=hex(2):41,00,\\\n  00,00\n" + kKeyLine, 1, "a value before the key line"},
};

class RegFileMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(RegFileMalformed, NamesTheLine) {
    const Malformed& row = GetParam();
    try {
        ParseRegFile(row.text, kKey);
        FAIL() << "parsed without a fault";
    } catch (const ERegFileSyntax& fault) {
        EXPECT_EQ(fault.Line(), row.line) << fault.what();
        EXPECT_NE(fault.Reason().find(row.reason), std::string::npos) << fault.what();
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

std::string Repeat(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

const std::string kLong = Repeat("N", 100000);
const std::string kCut = Repeat("N", 64) + "\u2026";

const LongQuote kLongQuotes[] = {
    {"KeyLine", "[" + kLong + "]\n", "[" + kCut + "]"},
    {"Byte", kKeyLine + "\"A\"=hex:01," + kLong + "\n", "'" + kCut + "'"},
    {"RepeatedName", kKeyLine + "\"" + kLong + "\"=\"1\"\n\"" + kLong + "\"=\"2\"\n", "\"" + kCut + "\""},
    {"CutBetweenCharacters", kKeyLine + Repeat("\"" + Repeat("ż", 65) + "\"=\"\"\n", 2), "\"" + Repeat("ż", 64) + "\u2026\""},
    {"SixtyFourCharactersWhole", kKeyLine + Repeat("\"" + Repeat("ż", 64) + "\"=\"\"\n", 2), "\"" + Repeat("ż", 64) + "\""},
};

class RegFileLongQuote : public ::testing::TestWithParam<LongQuote> {};

TEST_P(RegFileLongQuote, IsCutInTheReason) {
    try {
        ParseRegFile(GetParam().text, kKey);
        FAIL() << "parsed without a fault";
    } catch (const ERegFileSyntax& fault) {
        EXPECT_NE(fault.Reason().find(GetParam().excerpt), std::string::npos) << fault.Reason();
        EXPECT_LT(fault.Reason().size(), 300u) << fault.Reason();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegFileLongQuote, ::testing::ValuesIn(kLongQuotes),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(RegFileLookup, MatchesNamesInAnyCaseOnly) {
    std::vector<RegFileValue> values = ParseRegFile(kKeyLine + "@=\"d\"\n\"Sciezka\"=\"s\"\n\"Sciezka2\"=\"t\"\n", kKey);
    for (const char* name : {"Sciezka", "SCIEZKA", "sciezka", "sCiEzKa"}) {
        const RegFileValue* found = platform::FindRegFileValue(values, name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->data, "s") << name;
    }
    EXPECT_EQ(platform::FindRegFileValue(values, "Sciezk"), nullptr);
    EXPECT_EQ(platform::FindRegFileValue(values, "Sciezka "), nullptr);
    const RegFileValue* byDefault = platform::FindRegFileValue(values, "");
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->data, "d");
}

}  // namespace
