// START driven end to end against the local Firebird server, with the message boxes recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "LoginRows.h"
#include "SecretLines.h"
#include "ServerFixture.h"
#include "StartFixture.h"

namespace fs = std::filesystem;
using testsupport::SameLines;
using testsupport::TestDatabase;

namespace {

using namespace procedure_test;

// Tests in this fixture write the settings, press START through the fixture and then read what it
// recorded: box texts, exceptions and the window's components. Within a test the same window
// serves every START, so component parameters carry over from one run to the next, and recorded
// boxes pile up until the test clears them.
class RemovalProcedureTest : public StartFixture {
protected:
    static std::string Password() { return testsupport::SysdbaPassword().value_or(""); }
};

TEST_F(RemovalProcedureTest, SuccessfulRunDeletesStaleRowsWhileTheDatabaseIsShutDown) {
    REQUIRE_SERVER();
    TestDatabase db(kLoginTable);
    PointSettingsAt(db.ConnectionString());

    // Another user's attachment, open when START is pressed.
    testsupport::TestUser user(db);
    TIBDatabase other(nullptr);
    other.SetLoginPrompt(false);
    other.Params().Add("user_name=" + user.Name());
    other.Params().Add("password=" + user.Password());
    other.SetDatabaseName(db.ConnectionString());
    other.Open();

    bool checkedWhileShown = false;
    app_.whileShown = [&](const std::string& text) {
        if (text != kSuccess) return;
        checkedWhileShown = true;
        EXPECT_TRUE(db.IsShutDown()) << db.Attributes();
        TIBDatabaseInfo info(nullptr);
        info.SetDatabase(&other);
        try {
            info.ReadFileName();
            ADD_FAILURE() << "the other attachment survived the shutdown";
        } catch (const EIBInterBaseError& e) {
            EXPECT_NE(e.Message().find("shutdown"), std::string::npos) << e.Message();
        }
    };

    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_TRUE(checkedWhileShown);
    EXPECT_TRUE(app_.exceptions.empty());
    for (const auto& box : app_.boxes) {
        EXPECT_EQ(box.caption, "");
        EXPECT_EQ(box.flags, 0);
    }
    EXPECT_FALSE(db.IsShutDown()) << db.Attributes();
    EXPECT_EQ(RemainingLogins(db), "kept-170s,kept-later,kept-null");

    // Each component holds the run's own two lines once: the second connection set them again.
    const std::string passwordLine = "password=" + Password();
    EXPECT_TRUE(SameLines(window_->Baza->Params(), {"user_name=SYSDBA", passwordLine}));
    EXPECT_TRUE(SameLines(window_->ConfigService->Params(), {"user_name=SYSDBA", passwordLine}));
    EXPECT_FALSE(window_->Baza->Connected());
    EXPECT_FALSE(window_->Transaction->Active());
    EXPECT_FALSE(window_->ConfigService->Active());
    other.Close();
}

TEST_F(RemovalProcedureTest, WrongPasswordTouchesNothingAndTheNextRunSucceeds) {
    REQUIRE_SERVER();
    TestDatabase db(kLoginTable);
    PointSettingsAt(db.ConnectionString());
    app_.whileShown = [&](const std::string&) { EXPECT_FALSE(db.IsShutDown()) << db.Attributes(); };

    Start("not-the-password");

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
    EXPECT_FALSE(window_->Baza->Connected());
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_EQ(window_->ConfigService->Params().Count(), 0) << "the service manager was reached";
    EXPECT_EQ(db.QueryScalar("select count(*) from WWW_USERS_LOGIN;"), "5");

    app_.boxes.clear();
    app_.whileShown = nullptr;
    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(RemainingLogins(db), "kept-170s,kept-later,kept-null");
    // The wrong password's line was replaced, not kept beside the right one.
    EXPECT_TRUE(SameLines(window_->Baza->Params(), {"user_name=SYSDBA", "password=" + Password()}));
}

TEST_F(RemovalProcedureTest, MissingSettingsKeyIsCreatedEmptyAndTheRunFails) {
    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
    ASSERT_TRUE(fs::exists(SettingsFile()));
    EXPECT_EQ(fs::file_size(SettingsFile()), 0u);
    EXPECT_FALSE(window_->Baza->Connected());
}

TEST_F(RemovalProcedureTest, NonStringLocationReachesTheExceptionDisplayBeforeAnyConnection) {
    WriteSettings(
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\n"
        "\"Sciezka\"=dword:0000002a\n");
    Start("whatever");

    EXPECT_EQ(app_.exceptions, std::vector<std::string>{"Invalid data type for 'Sciezka'"});
    EXPECT_TRUE(app_.boxes.empty());
    EXPECT_EQ(window_->Baza->Params().Count(), 0);
    EXPECT_EQ(window_->ConfigService->Params().Count(), 0);
}

TEST_F(RemovalProcedureTest, EmptyPasswordAsksForItAndTouchesNothing) {
    Start("");

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kPasswordRequest});
    EXPECT_EQ(app_.boxes.at(0).caption, "");
    EXPECT_EQ(app_.boxes.at(0).flags, 0);
    // Reading the settings would have created the file, as the missing-key test shows, so its
    // absence proves the password is checked first.
    EXPECT_FALSE(fs::exists(SettingsFile()));
    EXPECT_EQ(window_->Baza->Params().Count(), 0);
}

TEST_F(RemovalProcedureTest, OneBlankIsAPasswordAndStartsARun) {
    REQUIRE_SERVER();
    TestDatabase db(kLoginTable);
    PointSettingsAt(db.ConnectionString());

    Start(" ");

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
    EXPECT_TRUE(SameLines(window_->Baza->Params(), {"user_name=SYSDBA", "password= "}));
}

TEST_F(RemovalProcedureTest, SecondRunRightAfterASuccessfulOneSucceeds) {
    REQUIRE_SERVER();
    TestDatabase db(kLoginTable);
    PointSettingsAt(db.ConnectionString());
    Start(Password());
    db.Exec("insert into WWW_USERS_LOGIN values ('stale-again', current_timestamp - 1);");
    app_.boxes.clear();

    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(RemainingLogins(db), "kept-170s,kept-later,kept-null");
    EXPECT_FALSE(db.IsShutDown());
    EXPECT_TRUE(SameLines(window_->ConfigService->Params(), {"user_name=SYSDBA", "password=" + Password()}));
}

TEST_F(RemovalProcedureTest, FailureAfterTheShutdownBringsTheDatabaseBackAndTheNextRunWorks) {
    REQUIRE_SERVER();
    TestDatabase db;  // no login table: the delete fails after the shutdown
    PointSettingsAt(db.ConnectionString());
    // Starts as true so that the check below also fails if no box is ever shown.
    bool shutDownAtFailure = true;
    app_.whileShown = [&](const std::string&) { shutDownAtFailure = db.IsShutDown(); };

    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
    EXPECT_FALSE(shutDownAtFailure) << "the failure message came before the database was online";
    EXPECT_FALSE(db.IsShutDown()) << db.Attributes();
    EXPECT_TRUE(window_->Baza->Connected()) << "the failed run leaves the connection open";
    EXPECT_FALSE(window_->ConfigService->Active());

    // The window's own connection is still open here, so the next START also proves that a run can
    // begin from a connected state.
    db.Exec(kLoginTable);
    app_.boxes.clear();
    app_.whileShown = nullptr;
    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(RemainingLogins(db), "kept-170s,kept-later,kept-null");
    EXPECT_FALSE(window_->Baza->Connected());
}

// The very first connection fails, so the run never gets as far as a shutdown and needs no test
// database.
TEST_F(RemovalProcedureTest, UnreachableServerGivesTheFailureMessage) {
    // Nothing listens on this port of the loopback interface.
    PointSettingsAt("localhost/3059:/var/lib/firebird/3.0/data/nowhere.fdb");

    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
    EXPECT_FALSE(window_->Baza->Connected());
    EXPECT_FALSE(window_->ConfigService->Active());
}

}  // namespace
