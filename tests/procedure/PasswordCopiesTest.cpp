// How many copies of the password START leaves in the process: the two parameter lines while the
// window lives, none once it is gone. The buffers on the way (the box's text, the conversions,
// the parameter blocks) are wiped before they are freed. Over the recording fake, whose own
// records are wiped before each count.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FakeClient.h"
#include "ProcessMemory.h"
#include "SecureWipe.h"
#include "StartFixture.h"

namespace {

using namespace procedure_test;
using testsupport::CopiesInProcessMemory;

// A password made while the test runs, so that the program's own data holds no copy of it.
std::string FreshPassword(std::size_t length) {
    static const char kLetters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string password;
    password.reserve(length);
    for (std::size_t i = 0; i < length; ++i) password += kLetters[pick(device)];
    return password;
}

struct CopiesCase {
    const char* name;
    std::size_t length;            // a short one fits inside a string object, a long one does not
    const char* failingFunction;   // a call of every other run that fails, or none
};

class PasswordCopiesTest : public StartFixture, public ::testing::WithParamInterface<CopiesCase> {
protected:
    void SetUp() override {
        fake_.SetInfoAnswer(isc_info_db_id, fake::FakeClient::DatabaseIdAnswer("/data/x.fdb", "dbhost"));
        StartFixture::SetUp();
        PointSettingsAt("dbhost:/srv/firma.fdb");
    }

    fake::FakeClient fake_;
};

TEST_P(PasswordCopiesTest, OnlyTheParameterLinesKeepThePassword) {
    const CopiesCase& row = GetParam();
    std::string password = FreshPassword(row.length);
    const platform::WipeOnExit wipe(password);

    std::vector<std::size_t> counts;
    for (int run = 1; run <= 10; ++run) {
        if (row.failingFunction && run % 2 == 0) fake_.Fail(row.failingFunction, {"refused"});
        Start(password);
        fake_.ClearCalls();
        counts.push_back(CopiesInProcessMemory(password));
    }
    ASSERT_FALSE(app_.boxes.empty());
    // One password line in each component's Params.
    for (std::size_t run = 0; run < counts.size(); ++run) EXPECT_EQ(counts[run], 2u) << "after run " << run + 1;

    window_.reset();
    FMain = nullptr;
    EXPECT_EQ(CopiesInProcessMemory(password), 0u) << "after the window went";
}

INSTANTIATE_TEST_SUITE_P(Runs, PasswordCopiesTest,
                         ::testing::Values(CopiesCase{"ShortPassword", 6, nullptr},
                                           CopiesCase{"LongPassword", 40, nullptr},
                                           CopiesCase{"EveryOtherDeleteFails", 12, "isc_dsql_execute"},
                                           CopiesCase{"EveryOtherServiceAttachFails", 12, "isc_service_attach"}),
                         [](const ::testing::TestParamInfo<CopiesCase>& row) { return std::string(row.param.name); });

}  // namespace
