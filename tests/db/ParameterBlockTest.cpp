/*
 * Checks how name=value lines become the binary blocks sent when attaching to a database or to the
 * service manager. Both builders share one table of lines and expected items, and each test puts
 * its own version bytes in front: one for a database, two for a service. The remaining tests cover
 * what differs between the two, the prefix and the length limit, and the input that both refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectClientError.h"
#include "IBErrors.h"
#include "ParameterBlock.h"
#include "TestBytes.h"

namespace {

TStringList Lines(const std::vector<std::string>& lines) {
    TStringList list;
    for (const auto& line : lines) list.Add(line);
    return list;
}

struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    Bytes items;  // what follows the block's version bytes
};

// An item is a code byte, a length byte and the value, which is why a value may have at most 255
// bytes. Repeated names are kept in order and not merged. A line with no equals sign, or with
// nothing but blanks before it, adds no item.
const BlockCase kCases[] = {
    {"none", {}, Bytes{}},
    {"two_lines_of_a_run", {"user_name=SYSDBA", "password=masterkey"},
     Bytes{}.Item(0x1C, "SYSDBA").Item(0x1D, "masterkey")},
    {"second_run_repeats_all", {"user_name=SYSDBA", "password=wrong", "user_name=SYSDBA", "password=right"},
     Bytes{}.Item(0x1C, "SYSDBA").Item(0x1D, "wrong").Item(0x1C, "SYSDBA").Item(0x1D, "right")},
    {"value_keeps_equals_signs", {"password=a=b=="}, Bytes{}.Item(0x1D, "a=b==")},
    {"empty_value", {"password="}, Bytes{}.Item(0x1D, "")},
    {"value_not_trimmed", {"password= x "}, Bytes{}.Item(0x1D, " x ")},
    {"line_break_stays_in_its_item", {"password=a\r\nuser_name=b"}, Bytes{}.Item(0x1D, "a\r\nuser_name=b")},
    {"name_in_any_case", {"User_Name=a", "PASSWORD=b"}, Bytes{}.Item(0x1C, "a").Item(0x1D, "b")},
    {"eight_bit_text_as_is", {"password=za\xBF\xF3\xB3\xE6"}, Bytes{}.Item(0x1D, "za\xBF\xF3\xB3\xE6")},
    {"blank_and_empty_names_skipped", {"=x", "   =y", "no equals sign", "", "password=p"}, Bytes{}.Item(0x1D, "p")},
    {"value_of_255_bytes", {"password=" + std::string(255, 'p')}, Bytes{}.Item(0x1D, std::string(255, 'p'))},
};

class DatabaseBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(DatabaseBlockTest, VersionThenOneItemPerLineInOrder) {
    const std::string expected = Bytes{0x01}.Add(GetParam().items.str());
    EXPECT_EQ(BuildDatabaseParameterBlock(Lines(GetParam().lines)), expected);
}

class ServiceBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(ServiceBlockTest, VersionsThenOneItemPerLineInOrder) {
    const std::string expected = Bytes{0x02, 0x02}.Add(GetParam().items.str());
    EXPECT_EQ(BuildServiceParameterBlock(Lines(GetParam().lines)), expected);
}

const auto kCaseName = [](const testing::TestParamInfo<BlockCase>& p) { return std::string(p.param.name); };
INSTANTIATE_TEST_SUITE_P(Lines, DatabaseBlockTest, testing::ValuesIn(kCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(Lines, ServiceBlockTest, testing::ValuesIn(kCases), kCaseName);

// The prefix is matched without regard to case, like the name itself. A prefix of the other block
// makes the name unknown instead of being stripped.
TEST(ParameterBlockTest, EachBlockTakesOnlyItsOwnPrefix) {
    EXPECT_EQ(BuildDatabaseParameterBlock(Lines({"isc_dpb_user_name=a", "ISC_DPB_PASSWORD=b"})),
              std::string(Bytes{0x01}.Item(0x1C, "a").Item(0x1D, "b")));
    EXPECT_EQ(BuildServiceParameterBlock(Lines({"isc_spb_user_name=a", "Isc_Spb_Password=b"})),
              std::string(Bytes{0x02, 0x02}.Item(0x1C, "a").Item(0x1D, "b")));
    ExpectClientError(ibceUnknownParameter, [] { BuildDatabaseParameterBlock(Lines({"isc_spb_user_name=a"})); });
    ExpectClientError(ibceUnknownParameter, [] { BuildServiceParameterBlock(Lines({"isc_dpb_user_name=a"})); });
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> lines;
    TIBClientError number;
};

class ParameterRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ParameterRefusalTest, NothingWrapsOrIsCut) {
    const TStringList lines = Lines(GetParam().lines);
    // ADD_FAILURE does not leave the function as FAIL would, so when the first builder wrongly
    // accepts the lines the second is still tried.
    for (auto build : {&BuildDatabaseParameterBlock, &BuildServiceParameterBlock}) {
        try {
            build(lines);
            ADD_FAILURE() << "a block was built";
        } catch (const EIBClientError& e) {
            EXPECT_EQ(e.Number(), GetParam().number) << e.Message();
        }
    }
}

// Each line becomes the largest item there is: 2 bytes in front of a value of 255, so 257.
std::vector<std::string> ManyLongLines(std::size_t count) {
    return std::vector<std::string>(count, "password=" + std::string(255, 'x'));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParameterRefusalTest,
    testing::Values(RefusalCase{"value_of_256_bytes", {"password=" + std::string(256, 'p')}, ibceParameterValueTooLong},
                    RefusalCase{"unknown_name", {"user_name=a", "passwort=b"}, ibceUnknownParameter},
                    RefusalCase{"name_with_blanks_is_not_trimmed", {" password=b"}, ibceUnknownParameter},
                    // 256 items of 257 bytes pass the 16-bit limit of the service calls, and
                    // so the short of isc_attach_database too.
                    RefusalCase{"block_over_65535_bytes", ManyLongLines(256), ibceParameterBlockTooLong}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST(ParameterBlockTest, TheDatabaseBlockStopsAtTheShortLengthOfTheAttach) {
    // 127 items of 257 bytes and the version byte: 32640 bytes fit; one more item does not.
    EXPECT_EQ(BuildDatabaseParameterBlock(Lines(ManyLongLines(127))).size(), 32640u);
    // 128 items make 1 + 128 * 257 = 32897 bytes, past the signed 16-bit maximum of 32767. The
    // service block takes the same lines, because its limit is 65535.
    ExpectClientError(ibceParameterBlockTooLong, [] { BuildDatabaseParameterBlock(Lines(ManyLongLines(128))); });
    EXPECT_EQ(BuildServiceParameterBlock(Lines(ManyLongLines(128))).size(), 2u + 128u * 257u);
}

TEST(ParameterBlockTest, SplitsAtTheFirstEqualsSign) {
    const ParameterLine line = SplitParameterLine("password=a=b");
    EXPECT_EQ(line.name, "password");
    EXPECT_EQ(line.value, "a=b");
    // No equals sign gives an empty name, and the builders skip a line whose name is empty.
    EXPECT_EQ(SplitParameterLine("novalue").name, "");
}

}  // namespace
