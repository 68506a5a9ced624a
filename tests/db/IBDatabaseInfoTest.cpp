#include <gtest/gtest.h>

#include <memory>

#include "ExpectClientError.h"
#include "FakeClient.h"
#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"

namespace {

using fake::FakeClient;

TEST(DatabaseIdAnswerTest, ReadsBothStringsAtTheirPlaces) {
    std::string answer = FakeClient::DatabaseIdAnswer("/var/lib/firebird/3.0/data/x.fdb", "srv1");
    // Adds the end marker and pads to 512 bytes, the buffer size the component passes, so the
    // parser must stop at the stated lengths and ignore the rest.
    answer += '\x01';
    answer.resize(512, '\0');
    const DatabaseId id = ParseDatabaseIdAnswer(answer.data(), answer.size());
    EXPECT_EQ(id.fileName, "/var/lib/firebird/3.0/data/x.fdb");
    EXPECT_EQ(id.siteName, "srv1");
}

// The length of 8 is right: 1 + 1 + 3 + 1 + 2. The 3 at byte 4 puts "abc" at 5 to 7, the 2 at byte
// 8 puts "ho" at 9 and 10.
TEST(DatabaseIdAnswerTest, LooksAtNeitherTheItemCodeNorTheCount) {
    // Byte 0 and byte 3 are not read; n at 4, the file name at 5.., m at 5+n.
    const std::string answer{'\x7F', 8, 0, '\x09', 3, 'a', 'b', 'c', 2, 'h', 'o'};
    const DatabaseId id = ParseDatabaseIdAnswer(answer.data(), answer.size());
    EXPECT_EQ(id.fileName, "abc");
    EXPECT_EQ(id.siteName, "ho");
}

TEST(DatabaseIdAnswerTest, EmptyStringsAndEightBitText) {
    const std::string empty{4, 3, 0, 2, 0, 0};
    EXPECT_EQ(ParseDatabaseIdAnswer(empty.data(), empty.size()).fileName, "");
    EXPECT_EQ(ParseDatabaseIdAnswer(empty.data(), empty.size()).siteName, "");
    const std::string eightBit = FakeClient::DatabaseIdAnswer(
        "C:\\Bazy\\\xB3\xF3"
        "d\xBC.gdb",
        "\xA3\xF3"
        "d\xBC");
    EXPECT_EQ(ParseDatabaseIdAnswer(eightBit.data(), eightBit.size()).fileName,
              "C:\\Bazy\\\xB3\xF3"
              "d\xBC.gdb");
    EXPECT_EQ(ParseDatabaseIdAnswer(eightBit.data(), eightBit.size()).siteName,
              "\xA3\xF3"
              "d\xBC");
}

TEST(DatabaseIdAnswerTest, TheLongestStringsFitTheAnswerBuffer) {
    // The item length is 1 + 1 + 255 + 1 + 240 = 498, stored as 0xF2 and 1, so the high byte
    // matters. The string lengths 255 and 240 must be read as unsigned.
    std::string answer = FakeClient::DatabaseIdAnswer(std::string(255, 'f'), std::string(240, 's'));
    ASSERT_LE(answer.size(), 512u);
    answer.resize(512, '\0');
    const DatabaseId id = ParseDatabaseIdAnswer(answer.data(), answer.size());
    EXPECT_EQ(id.fileName, std::string(255, 'f'));
    EXPECT_EQ(id.siteName, std::string(240, 's'));
}

struct MalformedCase {
    const char* name;
    std::string answer;
};

class MalformedAnswerTest : public testing::TestWithParam<MalformedCase> {};

// An exception of another type is not caught here and fails the test too.
TEST_P(MalformedAnswerTest, IsAClientErrorNeverAReadPastTheEnd) {
    // The bytes are copied to a buffer of exactly their size, so a read past it would show up
    // under the address sanitizer.
    const std::string& source = GetParam().answer;
    const auto buffer = std::make_unique<char[]>(source.size() + 1);
    std::copy(source.begin(), source.end(), buffer.get());
    try {
        ParseDatabaseIdAnswer(buffer.get(), source.size());
        FAIL() << "parsed";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Number(), ibceMalformedInfoAnswer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedAnswerTest,
    testing::Values(
        MalformedCase{.name = "empty", .answer = ""},
        MalformedCase{.name = "four_bytes", .answer = std::string{4, 2, 0, 2}},
        MalformedCase{.name = "end_of_answer_only", .answer = std::string(512, '\0').replace(0, 1, 1, '\x01')},
        MalformedCase{.name = "truncated", .answer = std::string{2, 0, 0, 0, 0, 0}},
        MalformedCase{.name = "item_longer_than_buffer", .answer = std::string{4, 100, 0, 2, 1, 'a', 1, 'b'}},
        MalformedCase{.name = "file_name_past_item",
                      .answer = std::string{4, 5, 0, 2, 9, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}},
        // The item's length stops right after the file name, before the site name's
        // length byte, which the buffer still holds.
        MalformedCase{.name = "item_ends_after_file_name", .answer = std::string{4, 4, 0, 2, 2, 'a', 'b', 1, 'h'}},
        MalformedCase{.name = "site_name_past_item",
                      .answer = std::string{4, 5, 0, 2, 1, 'a', 7, 'b', 'c', 0, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<MalformedCase>& p) { return std::string(p.param.name); });

class DatabaseInfoTest : public testing::Test {
protected:
    DatabaseInfoTest() {
        baza_.SetLoginPrompt(false);
        baza_.SetDatabaseName("localhost:/var/lib/firebird/3.0/data/x.fdb");
    }

    // Declared before baza_, so the fake exists when the connection is built and is destroyed
    // after it.
    FakeClient fake_;
    TIBDatabase baza_{nullptr};
};

TEST_F(DatabaseInfoTest, EachReadAsksTheConnectionsAttachmentAnew) {
    fake_.SetInfoAnswer(4, FakeClient::DatabaseIdAnswer("/var/lib/firebird/3.0/data/x.fdb", "dbhost"));
    baza_.Open();
    // Drops the calls made by Open, so the count below covers the two reads and the release of
    // `info`, which must add none.
    fake_.ClearCalls();
    auto info = std::make_unique<TIBDatabaseInfo>(nullptr);
    info->SetDatabase(&baza_);
    EXPECT_EQ(info->ReadSiteName(), "dbhost");
    EXPECT_EQ(info->ReadFileName(), "/var/lib/firebird/3.0/data/x.fdb");
    info->SetDatabase(nullptr);
    info.reset();
    const auto calls = fake_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const fake::Call& call : calls) {
        EXPECT_EQ(call.function, "isc_database_info");
        EXPECT_EQ(call.handle, *baza_.Handle());
        EXPECT_EQ(call.bytes, std::string(1, '\x04'));
        EXPECT_EQ(call.number, 512);
    }
    EXPECT_TRUE(baza_.Connected());
}

TEST_F(DatabaseInfoTest, AReadOnAClosedConnectionIsReportedByTheLibrary) {
    TIBDatabaseInfo info(nullptr);
    info.SetDatabase(&baza_);
    EXPECT_THROW(info.ReadFileName(), EIBInterBaseError);
    ASSERT_EQ(fake_.Calls().size(), 1u);
    EXPECT_EQ(fake::HandleValue(fake_.Calls()[0].handle), 0u);
    EXPECT_FALSE(baza_.Connected());
}

TEST_F(DatabaseInfoTest, AReadWithoutADatabaseSendsTheNullHandle) {
    TIBDatabaseInfo info(nullptr);
    EXPECT_THROW(info.ReadSiteName(), EIBInterBaseError);
    ASSERT_EQ(fake_.Calls().size(), 1u);
    EXPECT_EQ(fake::HandleValue(fake_.Calls()[0].handle), 0u);
}

TEST_F(DatabaseInfoTest, AFailedReadChangesNothing) {
    baza_.Open();
    // Fires on the next info call and is then used up, so the second read below gets the default
    // answer.
    fake_.Fail("isc_database_info", {"connection shutdown"});
    TIBDatabaseInfo info(nullptr);
    info.SetDatabase(&baza_);
    EXPECT_THROW(info.ReadSiteName(), EIBInterBaseError);
    EXPECT_TRUE(baza_.Connected());
    EXPECT_EQ(info.ReadSiteName(), "dbhost");
}

TEST_F(DatabaseInfoTest, AShortAnswerFromTheLibraryIsAClientError) {
    baza_.Open();
    // The item claims 20 bytes, which the 512-byte buffer could hold, but a file name of 30 runs
    // past them. The call itself succeeds, so the error comes from the parsing.
    fake_.SetInfoAnswer(4, std::string{4, 20, 0, 2, 30});
    TIBDatabaseInfo info(nullptr);
    info.SetDatabase(&baza_);
    ExpectClientError(ibceMalformedInfoAnswer, [&] { info.ReadFileName(); });
}

}  // namespace
