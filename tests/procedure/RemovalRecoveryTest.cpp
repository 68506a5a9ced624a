// START on a database that Firebird's tools, or a run killed in its success box, left shut
// down: one START brings it back online, the next one does the job.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "LoginRows.h"
#include "Process.h"
#include "ServerFixture.h"
#include "StartFixture.h"

namespace {

using namespace procedure_test;
using testsupport::TestDatabase;

std::string Password() { return testsupport::SysdbaPassword().value_or(""); }

class RemovalRecoveryTest : public StartFixture {
protected:
    // One START ends with the failure message and leaves the database online and its rows as
    // they were; the START after it removes the stale rows.
    void ExpectBackOnlineThenCleaned(const TestDatabase& db) {
        ASSERT_TRUE(db.IsShutDown()) << db.Attributes();
        const std::string rowsBefore = RemainingLogins(db);

        Start(Password());

        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
        EXPECT_TRUE(app_.exceptions.empty());
        EXPECT_FALSE(db.IsShutDown()) << db.Attributes();
        EXPECT_FALSE(window_->ConfigService->Active());
        EXPECT_EQ(RemainingLogins(db), rowsBefore);

        app_.boxes.clear();
        Start(Password());

        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
        EXPECT_TRUE(app_.exceptions.empty());
        EXPECT_FALSE(db.IsShutDown()) << db.Attributes();
        EXPECT_EQ(RemainingLogins(db), kRowsKept);
    }
};

struct ToolShutdown {
    const char* name;
    std::vector<std::string> arguments;  // "{file}" stands for the database file
};

class ShutDownByToolTest : public RemovalRecoveryTest, public ::testing::WithParamInterface<ToolShutdown> {};

TEST_P(ShutDownByToolTest, IsOnlineAfterOneStart) {
    REQUIRE_SERVER();
    TestDatabase db(kLoginTable);
    PointSettingsAt(db.ConnectionString());
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments)
        if (const auto at = argument.find("{file}"); at != std::string::npos) argument.replace(at, 6, db.FilePath());
    const testsupport::ProcessResult tool = testsupport::RunToolAsSysdba(arguments);
    ASSERT_EQ(tool.exitCode, 0) << tool.output;

    ExpectBackOnlineThenCleaned(db);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ShutDownByToolTest,
    ::testing::Values(ToolShutdown{.name = "gfix",
                                   .arguments = {"gfix", "-shut", "multi", "-force", "0", "localhost:{file}"}},
                      ToolShutdown{.name = "fbsvcmgr",
                                   .arguments = {"fbsvcmgr", "localhost:service_mgr", "action_properties", "dbname",
                                                 "{file}", "prp_shutdown_db", "0"}}),
    [](const ::testing::TestParamInfo<ToolShutdown>& row) { return std::string(row.param.name); });

TEST_F(RemovalRecoveryTest, AfterAProgramKilledWhileItsSuccessBoxShowed) {
    REQUIRE_SERVER();
    TestDatabase db(kLoginTable);
    PointSettingsAt(db.ConnectionString());
    {
        // It reads the same settings folder.
        testsupport::ChildProcess program({USUWANIE_START_UNTIL_SUCCESS_BOX}, {{"QT_QPA_PLATFORM", "offscreen"}});
        ASSERT_EQ(program.ReadLine(), "shown");
        EXPECT_TRUE(db.IsShutDown()) << db.Attributes();
        program.Kill(SIGKILL);
        EXPECT_EQ(program.Wait(), 128 + SIGKILL);
    }
    EXPECT_EQ(RemainingLogins(db), kRowsKept) << "the killed run had committed its delete";
    db.Exec("insert into WWW_USERS_LOGIN values ('stale-since', current_timestamp - 1);");

    ExpectBackOnlineThenCleaned(db);
}

}  // namespace
