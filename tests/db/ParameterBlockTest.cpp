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

const BlockCase kCases[] = {
    {.name = "none", .lines = {}, .items = Bytes{}},
    {.name = "two_lines_of_a_run",
     .lines = {"user_name=SYSDBA", "password=masterkey"},
     .items = Bytes{}.Item(0x1C, "SYSDBA").Item(0x1D, "masterkey")},
    {.name = "second_run_repeats_all",
     .lines = {"user_name=SYSDBA", "password=wrong", "user_name=SYSDBA", "password=right"},
     .items = Bytes{}.Item(0x1C, "SYSDBA").Item(0x1D, "wrong").Item(0x1C, "SYSDBA").Item(0x1D, "right")},
    {.name = "value_keeps_equals_signs", .lines = {"password=a=b=="}, .items = Bytes{}.Item(0x1D, "a=b==")},
    {.name = "empty_value", .lines = {"password="}, .items = Bytes{}.Item(0x1D, "")},
    {.name = "value_not_trimmed", .lines = {"password= x "}, .items = Bytes{}.Item(0x1D, " x ")},
    {.name = "line_break_stays_in_its_item",
     .lines = {"password=a\r\nuser_name=b"},
     .items = Bytes{}.Item(0x1D, "a\r\nuser_name=b")},
    {.name = "name_in_any_case",
     .lines = {"User_Name=a", "PASSWORD=b"},
     .items = Bytes{}.Item(0x1C, "a").Item(0x1D, "b")},
    {.name = "eight_bit_text_as_is",
     .lines = {"password=za\xBF\xF3\xB3\xE6"},
     .items = Bytes{}.Item(0x1D, "za\xBF\xF3\xB3\xE6")},
    {.name = "blank_and_empty_names_skipped",
     .lines = {"=x", "   =y", "no equals sign", "", "password=p"},
     .items = Bytes{}.Item(0x1D, "p")},
    {.name = "value_of_255_bytes",
     .lines = {"password=" + std::string(255, 'p')},
     .items = Bytes{}.Item(0x1D, std::string(255, 'p'))},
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
    testing::Values(
        RefusalCase{.name = "value_of_256_bytes",
                    .lines = {"password=" + std::string(256, 'p')},
                    .number = ibceParameterValueTooLong},
        RefusalCase{.name = "unknown_name", .lines = {"user_name=a", "passwort=b"}, .number = ibceUnknownParameter},
        RefusalCase{
            .name = "name_with_blanks_is_not_trimmed", .lines = {" password=b"}, .number = ibceUnknownParameter},
        // 256 items of 257 bytes pass the 16-bit limit of the service calls, and
        // so the short of isc_attach_database too.
        RefusalCase{
            .name = "block_over_65535_bytes", .lines = ManyLongLines(256), .number = ibceParameterBlockTooLong}),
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
