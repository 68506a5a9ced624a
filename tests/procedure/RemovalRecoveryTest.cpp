// START on a database that Firebird's tools, or a run killed in its success box, left shut
// down: one START brings it back online, the next one does the job.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClientHooks.h"
#include "IBErrors.h"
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

// Somebody else shuts the database down for everybody, SYSDBA too, while the run deletes: the
// run's connection ends, and the calls of its failure handling on it report the shutdown. The
// run ends with the failure message, not the exception display. Once the database is online
// again, the same window's next START closes the ended connection and does the job.
class ShutDownElsewhereTest : public RemovalRecoveryTest {
protected:
    HookedClientLibrary client_;
    ClientHooks& hooks_ = client_.Hooks();
};

TEST_F(ShutDownElsewhereTest, AFullShutdownDuringTheDelete) {
    REQUIRE_SERVER();
    TestDatabase db(LoginTableWithStaleRows(1000000));
    PointSettingsAt(db.ConnectionString());
    std::thread other;
    testsupport::ProcessResult shutdown;
    hooks_.beforeExecute = [&] {
        if (other.joinable()) return;
        other = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the delete
            shutdown = testsupport::RunToolAsSysdba({"fbsvcmgr", "localhost:service_mgr", "action_properties", "dbname",
                                                     db.FilePath(), "prp_shutdown_mode", "prp_sm_full",
                                                     "prp_force_shutdown", "0"});
        });
    };

    Start(Password());
    if (other.joinable()) other.join();
    hooks_.beforeExecute = nullptr;

    ASSERT_EQ(shutdown.exitCode, 0) << shutdown.output;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure}) << "the delete was not cut by the shutdown";
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(window_->Transaction->Active());

    // The other administrator's full shutdown may outlast the run's online request.
    db.BringOnline();
    ASSERT_FALSE(db.IsShutDown()) << db.Attributes();
    app_.boxes.clear();
    Start(Password());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_EQ(RemainingLogins(db), kSlowRowsKept);
}

}  // namespace
