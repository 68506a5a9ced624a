// The components against the running Firebird server: each test makes its own database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ibase.h>
#include <iberror.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBServices.h"
#include "IBTransaction.h"
#include "LoginTable.h"
#include "Process.h"
#include "ServerFixture.h"

namespace {

using namespace std::chrono_literals;

using testsupport::kDeleteStaleLogins;

const std::string kLoginTable = std::string(testsupport::kCreateLoginTable) +
                                "\n"
                                "commit;\n"
                                "insert into WWW_USERS_LOGIN values ('stale-one-day', current_timestamp - 1);\n"
                                "insert into WWW_USERS_LOGIN values ('stale-864s', current_timestamp - 0.01);\n"
                                "insert into WWW_USERS_LOGIN values ('kept-later', current_timestamp + 1);\n"
                                "insert into WWW_USERS_LOGIN values ('kept-null', null);\n";

std::string Password() { return testsupport::SysdbaPassword().value_or(""); }

// A connection as the removal procedure makes it: the two lines, then the location.
std::unique_ptr<TIBDatabase> Connection(const testsupport::TestDatabase& db, const std::string& password = Password()) {
    auto baza = std::make_unique<TIBDatabase>(nullptr);
    baza->SetLoginPrompt(false);
    baza->Params().Add("user_name=SYSDBA");
    baza->Params().Add("password=" + password);
    baza->SetDatabaseName(db.ConnectionString());
    return baza;
}

// Takes the plain file path, not the connection string, since the service manager works on files
// of its own server. The service is returned detached, so each test decides when to attach.
std::unique_ptr<TIBConfigService> Service(const std::string& fileName) {
    auto service = std::make_unique<TIBConfigService>(nullptr);
    service->SetLoginPrompt(false);
    service->Params().Add("user_name=SYSDBA");
    service->Params().Add("password=" + Password());
    service->SetDatabaseName(fileName);
    return service;
}

// Waits up to 10 s for `done`; the server acts on a shutdown about once a second.
template <typename Condition>
bool WaitFor(Condition done) {
    // Only the sleeps are counted, so a slow condition makes the wait longer than 10 s. The 100
    // rounds of 100 ms end with a sleep, and the last call of done looks at the state after it.
    for (auto waited = 0ms; waited < 10s; waited += 100ms) {
        if (done()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

// True while the attachment still answers the server.
bool Answers(TIBDatabase& baza) {
    TIBDatabaseInfo info(nullptr);
    info.SetDatabase(&baza);
    // The site name is asked of the server, so a dead attachment shows up as an error. Only
    // EIBInterBaseError counts as no answer; another kind of exception leaves the function.
    try {
        info.ReadSiteName();
        return true;
    } catch (const EIBInterBaseError&) {
        return false;
    }
}

TEST(ServerConnectionTest, RepeatedCredentialsWithTheRightPasswordLastAttach) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db;
    auto baza = Connection(db, Password() + "x");
    EXPECT_THROW(baza->Open(), EIBInterBaseError);
    EXPECT_FALSE(baza->Connected());

    // Params still holds the wrong pair, and the new pair is appended, giving 4 lines. They go
    // into the block in order, and the server goes by the last password, so the same component can
    // attach after a refusal.
    baza->Params().Add("user_name=SYSDBA");
    baza->Params().Add("password=" + Password());
    ASSERT_EQ(baza->Params().Count(), 4);
    baza->Open();
    EXPECT_TRUE(baza->Connected());
    baza->Close();
    EXPECT_FALSE(baza->Connected());
}

TEST(ServerConnectionTest, TheInformationReadsGiveTheServersFileNameAndHostName) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db;
    auto baza = Connection(db);
    baza->Open();
    auto info = std::make_unique<TIBDatabaseInfo>(nullptr);
    info->SetDatabase(baza.get());
    const std::string site = info->ReadSiteName();
    const std::string file = info->ReadFileName();
    // The reader is taken off the database and destroyed first; the check at the end shows that
    // this leaves the connection open.
    info->SetDatabase(nullptr);
    info.reset();

    EXPECT_EQ(file, db.FilePath());
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeros set above leave a terminator even if
    // the name is cut.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(site, host);
    EXPECT_TRUE(baza->Connected());
}

TEST(ServerConnectionTest, TheDialectQueryLowersSQLDialectToTheDatabases) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db;
    auto baza = Connection(db);
    baza->Open();
    EXPECT_EQ(baza->SQLDialect(), 3);
    baza->Close();

    const testsupport::ProcessResult gfix = testsupport::RunProcess(
        {"gfix", "-sql_dialect", "1", db.ConnectionString()}, {{"ISC_USER", "SYSDBA"}, {"ISC_PASSWORD", Password()}});
    ASSERT_EQ(gfix.exitCode, 0) << gfix.output;
    baza->Open();
    EXPECT_EQ(baza->SQLDialect(), 1);
}

TEST(ServerConnectionTest, ADeleteIsCommittedRetainingAndKeptByTheClose) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db(kLoginTable);
    auto zmiany = std::make_unique<TIBQuery>(nullptr);
    auto baza = Connection(db);
    auto transaction = std::make_unique<TIBTransaction>(nullptr);
    zmiany->SetDatabase(baza.get());
    zmiany->SetTransaction(transaction.get());
    baza->SetDefaultTransaction(transaction.get());

    baza->Open();
    zmiany->SQL().Clear();
    zmiany->SQL().Add(kDeleteStaleLogins);
    zmiany->Execute();
    EXPECT_TRUE(transaction->Active());
    transaction->EndWork(TACommitRetaining);
    EXPECT_TRUE(transaction->Active());
    // Committed: another attachment sees the rows gone while the transaction is still open.
    EXPECT_EQ(db.QueryScalar(
                  "select cast(list(LOGIN) as varchar(100)) from (select LOGIN from WWW_USERS_LOGIN order by LOGIN);"),
              "kept-later,kept-null");

    // A delete that matches nothing also runs.
    zmiany->Execute();
    baza->Close();
    EXPECT_FALSE(transaction->Active());
    EXPECT_FALSE(zmiany->Prepared());
    EXPECT_EQ(db.QueryScalar("select count(*) from WWW_USERS_LOGIN;"), "2");
}

TEST(ServerConnectionTest, AFailedExecuteIsRolledBackRetaining) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db(kLoginTable);
    TIBQuery zmiany(nullptr);
    auto baza = Connection(db);
    TIBTransaction transaction(nullptr);
    zmiany.SetDatabase(baza.get());
    zmiany.SetTransaction(&transaction);
    baza->SetDefaultTransaction(&transaction);
    zmiany.SQL().Add("delete from WWW_USERS_LOGIN where LOGIN = 'stale-one-day'");
    // This delete succeeds and is left uncommitted. The next statement then fails, and the
    // rollback must undo the first one too: all 4 rows are there at the end.
    zmiany.Execute();
    zmiany.SQL().Clear();
    zmiany.SQL().Add("delete from NO_SUCH_TABLE");
    EXPECT_THROW(zmiany.Execute(), EIBInterBaseError);
    ASSERT_TRUE(transaction.Active());
    transaction.EndWork(TARollbackRetaining);
    EXPECT_TRUE(transaction.Active());
    baza->Close();
    EXPECT_EQ(db.QueryScalar("select count(*) from WWW_USERS_LOGIN;"), "4");
}

TEST(ServerServiceTest, AForcedShutdownEndsOtherAttachmentsAndAdmitsANewSysdba) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db;
    auto other = Connection(db);
    other->Open();
    ASSERT_TRUE(Answers(*other));

    auto service = Service(db.FilePath());
    // An arbitrary name, which must not keep the service from attaching.
    service->SetServerName("any host name at all");
    service->SetActive(true);
    service->RequestShutdown(TIBConfigService::kForcedShutdown, 0);
    EXPECT_TRUE(service->Active());

    EXPECT_TRUE(WaitFor([&] { return !Answers(*other); })) << "the other attachment was not ended";
    TIBDatabaseInfo info(nullptr);
    info.SetDatabase(other.get());
    try {
        info.ReadFileName();
        ADD_FAILURE() << "the other attachment still answers";
    } catch (const EIBInterBaseError& e) {
        EXPECT_NE(e.Message().find("connection shutdown"), std::string::npos) << e.Message();
    }
    // The server has already ended this attachment, and closing the component must still succeed
    // without an error.
    EXPECT_NO_THROW(other->Close());
    EXPECT_TRUE(db.IsShutDown());

    auto admin = Connection(db);
    admin->Open();
    EXPECT_TRUE(admin->Connected());
    admin->Close();

    service->RequestOnline();
    service->SetActive(false);
    EXPECT_FALSE(service->Active());
}

TEST(ServerServiceTest, TheOnlineRequestAdmitsUsersAgain) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db;
    // An ordinary user is needed here: SYSDBA is admitted during a shutdown too, so it could not
    // tell the two states apart.
    testsupport::TestUser user(db);
    ASSERT_TRUE(user.CanAttach(db));

    auto service = Service(db.FilePath());
    service->SetActive(true);
    service->RequestShutdown(TIBConfigService::kForcedShutdown, 0);
    ASSERT_TRUE(WaitFor([&] { return db.IsShutDown(); }));
    EXPECT_FALSE(user.CanAttach(db));

    service->RequestOnline();
    EXPECT_TRUE(WaitFor([&] { return user.CanAttach(db); })) << "the user is still refused";
    EXPECT_FALSE(db.IsShutDown());
    service->SetActive(false);
}

TEST(ServerServiceTest, ARefusedRequestKeepsTheAttachmentForTheNextRequests) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db;
    auto service = Service(db.FilePath());
    service->SetActive(true);
    // The database is online already: the server refuses to bring it online.
    try {
        service->RequestOnline();
        FAIL() << "an online database was brought online";
    } catch (const EIBInterBaseError& e) {
        EXPECT_NE(e.Message().find("shutdown mode is invalid"), std::string::npos) << e.Message();
        EXPECT_EQ(e.IBErrorCode(), isc_bad_shutdown_mode);
    }
    // The server refused the request, but the attachment is still good. The shutdown and the
    // online request that follow go through it with no new SetActive.
    EXPECT_TRUE(service->Active());
    service->RequestShutdown(TIBConfigService::kForcedShutdown, 0);
    EXPECT_TRUE(db.IsShutDown()) << db.Attributes();
    service->RequestOnline();
    EXPECT_FALSE(db.IsShutDown()) << db.Attributes();
    EXPECT_NO_THROW(service->SetActive(false));
    EXPECT_FALSE(service->Active());
}

TEST(ServerServiceTest, ARequestWhileDetachedFailsAndLeavesItDetached) {
    REQUIRE_SERVER();
    testsupport::TestDatabase db;
    auto service = Service(db.FilePath());
    // A request does not attach on its own; without SetActive it raises and the database stays
    // online.
    EXPECT_THROW(service->RequestShutdown(TIBConfigService::kForcedShutdown, 0), EIBInterBaseError);
    EXPECT_FALSE(service->Active());
    EXPECT_FALSE(db.IsShutDown());
}

TEST(ServerServiceTest, AWrongPasswordIsRefusedAndLeavesItDetached) {
    REQUIRE_SERVER();
    // Built by hand because Service adds the right password. No database is named, as the refusal
    // comes at the attach itself.
    auto service = std::make_unique<TIBConfigService>(nullptr);
    service->SetLoginPrompt(false);
    service->Params().Add("user_name=SYSDBA");
    service->Params().Add("password=" + Password() + "x");
    EXPECT_THROW(service->SetActive(true), EIBInterBaseError);
    EXPECT_FALSE(service->Active());
}

// The fixture keeps its promise also when the set-up fails after the creation went through.
TEST(ServerFixtureTest, ASetUpThatFailsLeavesNoDatabaseBehind) {
    REQUIRE_SERVER();
    const std::string prefix = testsupport::TestDatabasePrefix();
    const auto ownDatabases = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::kDataDir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) ++count;
        return count;
    };
    const int before = ownDatabases();
    {
        // The count sees the fixture's databases: else the check below could not fail.
        testsupport::TestDatabase live;
        EXPECT_EQ(ownDatabases(), before + 1) << prefix << " in " << testsupport::kDataDir;
    }
    EXPECT_EQ(ownDatabases(), before);
    EXPECT_THROW(testsupport::TestDatabase("create table T (X integer);\nthis is not a statement;"),
                 std::runtime_error);
    EXPECT_EQ(ownDatabases(), before);
}

}  // namespace
