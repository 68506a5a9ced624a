#include <gtest/gtest.h>

#include <ibase.h>
#include <iberror.h>

#include "ExpectClientError.h"
#include "FakeClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBTransaction.h"
#include "TestBytes.h"

namespace {

using Names = std::vector<std::string>;

class DatabaseTest : public testing::Test {
protected:
    // Appends to Params without clearing it, so a second call leaves four lines. Turning the login
    // prompt off is required: with it on, Open is cancelled before it reaches the library.
    void AddRunLines(const std::string& password) {
        baza_.SetLoginPrompt(false);
        baza_.Params().Add("user_name=SYSDBA");
        baza_.Params().Add("password=" + password);
    }
    // Supplies all that Open needs but does not open, so a test can still arm a failure or an
    // answer first.
    void Ready(const std::string& password = "masterkey") {
        AddRunLines(password);
        baza_.SetDatabaseName("localhost:/data/x.fdb");
    }

    // Declared before baza_, so the fake is in place before the component is built and outlives
    // its destruction.
    fake::FakeClient fake_;
    TIBDatabase baza_{nullptr};
};

TEST_F(DatabaseTest, StartsClosedWithTheStatedSettings) {
    EXPECT_FALSE(baza_.Connected());
    EXPECT_TRUE(baza_.LoginPrompt());
    EXPECT_EQ(baza_.SQLDialect(), 3);
    EXPECT_EQ(baza_.IdleTimer(), 0);
    EXPECT_EQ(baza_.TraceFlags(), 0u);
    EXPECT_EQ(baza_.DefaultTransaction(), nullptr);
}

TEST_F(DatabaseTest, OpenAttachesWithTheNameAndBlockThenAsksTheDialect) {
    // The password holds an equals sign, which shows that a line is split at its first one only:
    // "password=se=cret" yields "se=cret".
    Ready("se=cret");
    baza_.Open();
    EXPECT_TRUE(baza_.Connected());
    ASSERT_EQ(fake_.CallNames(), (Names{"isc_attach_database", "isc_database_info"}));
    const fake::Call& attach = fake_.Calls()[0];
    EXPECT_EQ(attach.text, "localhost:/data/x.fdb");
    // The length leaves out the terminating zero: 10 characters for "localhost:" plus 11 for
    // "/data/x.fdb".
    EXPECT_EQ(attach.textLength, 21);
    EXPECT_EQ(attach.bytes, std::string(Bytes{0x01}.Item(0x1C, "SYSDBA").Item(0x1D, "se=cret")));
    EXPECT_EQ(attach.bytesLength, static_cast<long>(attach.bytes.size()));
    const fake::Call& info = fake_.Calls()[1];
    EXPECT_EQ(info.bytes, std::string(Bytes{62}));
    // The query must use the handle that the attach just produced, which is why it can only come
    // second.
    EXPECT_EQ(info.handle, *baza_.Handle());
}

TEST_F(DatabaseTest, OpenWhileOpenAndCloseWhileClosedCallNothing) {
    baza_.Close();
    EXPECT_TRUE(fake_.Calls().empty());
    Ready();
    baza_.Open();
    // Empties the log so that the check below sees the second Open alone; the attachment itself
    // stays.
    fake_.ClearCalls();
    baza_.Open();
    EXPECT_TRUE(fake_.Calls().empty());
    EXPECT_EQ(fake_.Attachments().size(), 1u);
}

// Uses AddRunLines instead of Ready so that the name stays empty while the login prompt is already
// off and cannot be the cause of the error.
TEST_F(DatabaseTest, OpenWithoutANameIsClientError17BeforeTheLibrary) {
    AddRunLines("x");
    ExpectClientError(ibceDatabaseNameMissing, [&] { baza_.Open(); });
    EXPECT_FALSE(baza_.Connected());
    EXPECT_TRUE(fake_.Calls().empty());
}

// The prompt is on by default and is left on here. The name is set, so the cancellation cannot be
// mistaken for the missing name error.
TEST_F(DatabaseTest, OpenWithLoginPromptIsCancelledBeforeTheLibrary) {
    baza_.Params().Add("user_name=SYSDBA");
    baza_.SetDatabaseName("db");
    ASSERT_TRUE(baza_.LoginPrompt());
    ExpectClientError(ibceOperationCancelled, [&] { baza_.Open(); });
    EXPECT_TRUE(fake_.Calls().empty());
}

TEST_F(DatabaseTest, WhileOpenParamsAndAnotherNameAreRefusedWith16) {
    Ready();
    baza_.Open();
    fake_.ClearCalls();
    // A refused change must also leave the list as it was, hence the count of 2 after both Add and
    // Clear.
    ExpectClientError(ibceDatabaseOpen, [&] { baza_.Params().Add("user_name=OTHER"); });
    EXPECT_EQ(baza_.Params().Count(), 2);
    ExpectClientError(ibceDatabaseOpen, [&] { baza_.Params().Clear(); });
    EXPECT_EQ(baza_.Params().Count(), 2);
    // Setting the name it already has is accepted while open. The comparison is case-sensitive, so
    // "X.fdb" in the next line counts as another name and is refused.
    baza_.SetDatabaseName("localhost:/data/x.fdb");
    ExpectClientError(ibceDatabaseOpen, [&] { baza_.SetDatabaseName("localhost:/data/X.fdb"); });
    EXPECT_EQ(baza_.DatabaseName(), "localhost:/data/x.fdb");
    baza_.SetLoginPrompt(true);  // a plain flag, taken in any state
    EXPECT_TRUE(fake_.Calls().empty());
}

TEST_F(DatabaseTest, TheSecondOpenOfARunSendsEveryLineInOrder) {
    Ready("wrong");
    baza_.Open();
    baza_.Close();
    AddRunLines("right");
    fake_.ClearCalls();
    baza_.Open();
    const auto attaches = fake_.CallsOf("isc_attach_database");
    ASSERT_EQ(attaches.size(), 1u);
    EXPECT_EQ(
        attaches[0].bytes,
        std::string(Bytes{0x01}.Item(0x1C, "SYSDBA").Item(0x1D, "wrong").Item(0x1C, "SYSDBA").Item(0x1D, "right")));
}

TEST_F(DatabaseTest, AFailedAttachLeavesItClosedWithTheLibraryTexts) {
    Ready();
    fake_.Fail("isc_attach_database",
               {"Your user name and password are not defined. Ask your database "
                "administrator to set up a Firebird login."},
               -902);
    try {
        baza_.Open();
        FAIL() << "opened";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(),
                  "Your user name and password are not defined. Ask your database administrator "
                  "to set up a Firebird login");
        EXPECT_EQ(e.SQLCode(), -902);
    }
    EXPECT_FALSE(baza_.Connected());
    EXPECT_EQ(fake::HandleValue(*baza_.Handle()), 0u);
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_attach_database"}));
}

// The attach has already succeeded when the query fails, so Open throws and yet Connected is true.
// A caller that catches the error still has an attachment to close.
TEST_F(DatabaseTest, AFailedDialectQueryLeavesItOpen) {
    Ready();
    fake_.Fail("isc_database_info", {"connection lost"});
    EXPECT_THROW(baza_.Open(), EIBInterBaseError);
    EXPECT_TRUE(baza_.Connected());
}

TEST_F(DatabaseTest, AMalformedDialectAnswerIsAClientErrorAndLeavesItOpen) {
    Ready();
    // Read as item 62, then a two-byte length with the low byte first (9, 0), then the value, of
    // which just one byte is present. The length must be checked against the bytes received before
    // the value is read.
    fake_.SetInfoAnswer(62, std::string{62, 9, 0, 1});  // claims 9 value bytes
    ExpectClientError(ibceMalformedInfoAnswer, [&] { baza_.Open(); });
    EXPECT_TRUE(baza_.Connected());
}

// The database's answer can lower SQLDialect but not raise it again: after an answer of 1, a later
// answer of 3 leaves it at 1, even across a close and a new open.
TEST_F(DatabaseTest, ALowerDatabaseDialectLowersSQLDialectForGood) {
    Ready();
    fake_.SetInfoAnswer(62, fake::FakeClient::DialectAnswer(1));
    baza_.Open();
    EXPECT_EQ(baza_.SQLDialect(), 1);
    baza_.Close();
    fake_.SetInfoAnswer(62, fake::FakeClient::DialectAnswer(3));
    baza_.Open();
    EXPECT_EQ(baza_.SQLDialect(), 1);
}

TEST_F(DatabaseTest, AFailedDetachKeepsTheHandleAndTheNextCloseTriesAgain) {
    Ready();
    baza_.Open();
    const FB_API_HANDLE handle = *baza_.Handle();
    // The injected failure hits one call and is then used up, so the second Close gets through.
    fake_.Fail("isc_detach_database", {"error during detach"});
    EXPECT_THROW(baza_.Close(), EIBInterBaseError);
    EXPECT_TRUE(baza_.Connected());
    // Dropping the handle here would leave the attachment with no way to release it; the second
    // detach below sends this same value.
    EXPECT_EQ(*baza_.Handle(), handle);
    baza_.Close();
    EXPECT_FALSE(baza_.Connected());
    const auto detaches = fake_.CallsOf("isc_detach_database");
    ASSERT_EQ(detaches.size(), 2u);
    EXPECT_EQ(detaches[1].handle, handle);
}

// One status for which a failed detach counts as done, because the attachment is already gone.
struct LostDetachCase {
    const char* name;
    std::vector<ISC_STATUS> codes;
};

class LostDetachTest : public DatabaseTest, public testing::WithParamInterface<LostDetachCase> {};

TEST_P(LostDetachTest, EndsClosedWithoutAFailureAndTheNextOpenAttachesAnew) {
    Ready();
    baza_.Open();
    const FB_API_HANDLE handle = *baza_.Handle();
    fake_.FailWith("isc_detach_database", GetParam().codes);
    EXPECT_NO_THROW(baza_.Close());
    EXPECT_FALSE(baza_.Connected());
    EXPECT_EQ(fake::HandleValue(*baza_.Handle()), 0u);
    fake_.ClearCalls();
    baza_.Open();
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_attach_database", "isc_database_info"}));
    EXPECT_EQ(fake::HandleValue(fake_.Calls()[0].handle), 0u);
    EXPECT_NE(*baza_.Handle(), handle);
}

INSTANTIATE_TEST_SUITE_P(Statuses, LostDetachTest,
                         testing::Values(LostDetachCase{.name = "read_error", .codes = {isc_net_read_err}},
                                         LostDetachCase{.name = "write_error", .codes = {isc_net_write_err}},
                                         LostDetachCase{.name = "connection_lost", .codes = {isc_lost_db_connection}},
                                         LostDetachCase{.name = "connection_shutdown", .codes = {isc_att_shutdown}},
                                         LostDetachCase{.name = "database_shut_down", .codes = {isc_shutdown}},
                                         LostDetachCase{.name = "handle_unknown_to_the_library",
                                                        .codes = {isc_bad_db_handle}}),
                         [](const testing::TestParamInfo<LostDetachCase>& p) { return std::string(p.param.name); });

// A value too long for its length field, with the client error that must name it.
struct OversizeCase {
    const char* name;
    std::string password;
    std::string databaseName;
    TIBClientError number;
};

class DatabaseOversizeTest : public DatabaseTest, public testing::WithParamInterface<OversizeCase> {};

// Both limits are checked before the attach call, so an oversized value is refused and not sent
// cut short.
TEST_P(DatabaseOversizeTest, NothingIsSent) {
    AddRunLines(GetParam().password);
    baza_.SetDatabaseName(GetParam().databaseName);
    ExpectClientError(GetParam().number, [&] { baza_.Open(); });
    EXPECT_FALSE(baza_.Connected());
    EXPECT_TRUE(fake_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Values, DatabaseOversizeTest,
                         testing::Values(OversizeCase{.name = "password_of_256_bytes",
                                                      .password = std::string(256, 'p'),
                                                      .databaseName = "db",
                                                      .number = ibceParameterValueTooLong},
                                         OversizeCase{.name = "name_over_a_short",
                                                      .password = "p",
                                                      .databaseName = std::string(32768, 'd'),
                                                      .number = ibceTextTooLong}),
                         [](const testing::TestParamInfo<OversizeCase>& p) { return std::string(p.param.name); });

// The second Open must raise the same error again. If the failed build were remembered as
// finished, that Open would attach with an incomplete block.
TEST_F(DatabaseTest, AFailedBuildIsTriedAgainAtTheNextOpen) {
    AddRunLines(std::string(300, 'p'));
    baza_.SetDatabaseName("db");
    ExpectClientError(ibceParameterValueTooLong, [&] { baza_.Open(); });
    ExpectClientError(ibceParameterValueTooLong, [&] { baza_.Open(); });
    EXPECT_TRUE(fake_.Calls().empty());
}

// The connection with its transaction and statement runner, wired as the window wires them.
class ConnectionCloseTest : public DatabaseTest {
protected:
    // The base fixture's baza_ already exists when these links are made. Nothing is opened here;
    // the first Execute opens the database and starts the transaction.
    ConnectionCloseTest() {
        transaction_.SetDefaultDatabase(&baza_);
        zmiany_.SetDatabase(&baza_);
        zmiany_.SetTransaction(&transaction_);
        Ready();
        zmiany_.SQL().Add("delete from T");
    }

    // Members go in reverse order: the transaction first, then the query, then the inherited baza_
    // and fake_, so both have their database until they are destroyed.
    TIBQuery zmiany_{nullptr};
    TIBTransaction transaction_{nullptr};
};

// Setting the database on the transaction also sets the link back, which is how Close finds the
// transaction it has to end.
TEST_F(ConnectionCloseTest, TheTransactionIsTheConnectionsDefault) {
    EXPECT_EQ(baza_.DefaultTransaction(), &transaction_);
}

TEST_F(ConnectionCloseTest, CloseCommitsTheActiveTransactionThenFreesTheStatementThenDetaches) {
    zmiany_.Execute();
    // Read before Close, because the handle is needed to show which transaction was committed.
    const FB_API_HANDLE tr = *transaction_.Handle();
    fake_.ClearCalls();
    baza_.Close();
    // The order matters: the transaction and the statement live inside the attachment, so they
    // must be released while it still exists.
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_commit_transaction", "isc_dsql_free_statement", "isc_detach_database"}));
    EXPECT_EQ(fake_.Calls()[0].handle, tr);
    EXPECT_FALSE(transaction_.Active());
    EXPECT_FALSE(zmiany_.Prepared());
    EXPECT_FALSE(baza_.Connected());
}

TEST_F(ConnectionCloseTest, AFailedCommitAtCloseRollsBackSilently) {
    zmiany_.Execute();
    fake_.ClearCalls();
    fake_.Fail("isc_commit_transaction", {"deadlock"});
    baza_.Close();
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_commit_transaction", "isc_rollback_transaction", "isc_dsql_free_statement",
                                        "isc_detach_database"}));
    EXPECT_FALSE(transaction_.Active());
    EXPECT_FALSE(baza_.Connected());
}

// The transaction is given up even when neither commit nor rollback worked, while the connection
// stays open because its detach failed with an ordinary error. The object must then refuse further
// work as inactive and not use its old handle.
TEST_F(ConnectionCloseTest, TheTransactionEndsEvenWhenTheRollbackAndDetachFail) {
    zmiany_.Execute();
    fake_.Fail("isc_commit_transaction", {"deadlock"});
    fake_.Fail("isc_rollback_transaction", {"connection lost"});
    fake_.Fail("isc_detach_database", {"connection lost"});
    EXPECT_THROW(baza_.Close(), EIBInterBaseError);
    EXPECT_FALSE(transaction_.Active());
    EXPECT_TRUE(baza_.Connected());
    ExpectClientError(ibceTransactionNotActive, [&] { transaction_.EndWork(TARollbackRetaining); });
}

TEST_F(ConnectionCloseTest, OnALostConnectionTheCloseReleasesEverythingWithoutAFailure) {
    zmiany_.Execute();
    fake_.LoseConnection();
    fake_.ClearCalls();
    EXPECT_NO_THROW(baza_.Close());
    // The commit fails on the cut connection, the rollback and the detach let go in the library.
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_commit_transaction", "isc_rollback_transaction", "isc_dsql_free_statement",
                                        "isc_detach_database"}));
    EXPECT_FALSE(transaction_.Active());
    EXPECT_FALSE(zmiany_.Prepared());
    EXPECT_FALSE(baza_.Connected());
    EXPECT_TRUE(fake_.Attachments().empty());
    EXPECT_TRUE(fake_.Transactions().empty());
    EXPECT_TRUE(fake_.Statements().empty());

    zmiany_.Execute();
    EXPECT_TRUE(baza_.Connected());
    EXPECT_TRUE(transaction_.Active());
}

// The default action decides how Close ends an active transaction; with TARollback no commit is
// tried first.
TEST_F(ConnectionCloseTest, ATransactionWithRollbackAsDefaultActionIsRolledBack) {
    transaction_.SetDefaultAction(TARollback);
    zmiany_.Execute();
    fake_.ClearCalls();
    baza_.Close();
    EXPECT_EQ(fake_.CallNames().front(), "isc_rollback_transaction");
}

}  // namespace
