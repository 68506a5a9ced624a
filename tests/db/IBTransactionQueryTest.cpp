#include <gtest/gtest.h>

#include <ibase.h>
#include <iberror.h>

#include "ExpectClientError.h"
#include "FakeClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBTransaction.h"
#include "LoginTable.h"

namespace {

using Names = std::vector<std::string>;

using testsupport::kDeleteStaleLogins;

// Zmiany, Baza and Transaction as the window makes and wires them; Baza ready to open.
class StatementTest : public testing::Test {
protected:
    // Nothing here opens the connection; the first Execute does. The transaction is given no
    // database directly: SetDefaultTransaction on baza_ supplies it.
    StatementTest() {
        zmiany_.SetDatabase(&baza_);
        zmiany_.SetTransaction(&transaction_);
        baza_.SetDefaultTransaction(&transaction_);
        baza_.SetLoginPrompt(false);
        baza_.Params().Add("user_name=SYSDBA");
        baza_.Params().Add("password=masterkey");
        baza_.SetDatabaseName("localhost:/data/x.fdb");
    }
    void SetStatement(const std::string& text) {
        zmiany_.SQL().Clear();
        zmiany_.SQL().Add(text);
    }

    // Members are destroyed in reverse order, so the fake, declared first, is there before the
    // components are built and still there while their destructors run.
    fake::FakeClient fake_;
    TIBQuery zmiany_{nullptr};
    TIBDatabase baza_{nullptr};
    TIBTransaction transaction_{nullptr};
};

TEST_F(StatementTest, WiringFollowsTheConnection) {
    EXPECT_EQ(transaction_.DefaultDatabase(), &baza_);
    EXPECT_EQ(transaction_.DefaultAction(), TACommit);
    EXPECT_EQ(transaction_.AutoStopAction(), saNone);
    EXPECT_EQ(transaction_.IdleTimer(), 0);
    EXPECT_EQ(zmiany_.BufferChunks(), 1000);
    EXPECT_FALSE(zmiany_.CachedUpdates());
}

TEST_F(StatementTest, ExecuteOpensStartsPreparesAndExecutesOnce) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    // Fatal on a mismatch, because the lines below index the recorded calls by position, from 2
    // for the start to 5 for the execute.
    ASSERT_EQ(fake_.CallNames(), (Names{"isc_attach_database", "isc_database_info", "isc_start_multiple",
                                        "isc_dsql_allocate_statement", "isc_dsql_prepare", "isc_dsql_execute"}));
    const FB_API_HANDLE db = *baza_.Handle();
    const FB_API_HANDLE tr = *transaction_.Handle();
    const fake::Call& start = fake_.Calls()[2];
    EXPECT_EQ(start.number, 1);  // one database
    EXPECT_EQ(start.other, db);
    EXPECT_EQ(start.bytesLength, 0);
    EXPECT_TRUE(start.nullPointer);  // no transaction parameter block
    EXPECT_EQ(fake_.Calls()[3].handle, db);
    const fake::Call& prepare = fake_.Calls()[4];
    EXPECT_EQ(prepare.handle, tr);
    EXPECT_EQ(prepare.text, std::string(kDeleteStaleLogins) + "\r\n");
    // sizeof counts the terminating null of the array, hence the - 1; the + 2 is the carriage
    // return and line feed. A text of 50 characters gives 51 - 1 + 2 = 52.
    EXPECT_EQ(prepare.textLength, static_cast<long>(sizeof kDeleteStaleLogins - 1 + 2));
    EXPECT_EQ(prepare.number, 3);
    const fake::Call& execute = fake_.Calls()[5];
    EXPECT_EQ(execute.handle, tr);
    // Both calls name the same statement handle, so what runs is the statement just prepared. It
    // has no parameters, so the descriptor pointer is null.
    EXPECT_EQ(execute.other, prepare.other);
    EXPECT_EQ(execute.number, 1);
    EXPECT_TRUE(execute.nullPointer);
    EXPECT_TRUE(transaction_.Active());
    EXPECT_TRUE(zmiany_.Prepared());
}

TEST_F(StatementTest, EveryLineOfTheTextEndsWithCarriageReturnAndLineFeed) {
    zmiany_.SQL().Add("delete from T");
    zmiany_.SQL().Add("where X = 1");
    zmiany_.Execute();
    EXPECT_EQ(fake_.CallsOf("isc_dsql_prepare").at(0).text, "delete from T\r\nwhere X = 1\r\n");
}

TEST_F(StatementTest, APreparedStatementRunsAgainWithoutAnotherPrepare) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    fake_.ClearCalls();
    zmiany_.Execute();
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_dsql_execute"}));
}

TEST_F(StatementTest, AChangeOfTheTextReleasesThePreparedStatement) {
    SetStatement("delete from A");
    zmiany_.Execute();
    fake_.ClearCalls();
    // The release happens inside Clear, not at the next Execute: the free is recorded before any
    // new text is added. DSQL_drop gives up the handle itself, where DSQL_close would just close a
    // cursor.
    zmiany_.SQL().Clear();
    EXPECT_FALSE(zmiany_.Prepared());
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_dsql_free_statement"}));
    EXPECT_EQ(fake_.Calls()[0].number, DSQL_drop);
    zmiany_.SQL().Add("delete from B");
    zmiany_.Execute();
    EXPECT_EQ(fake_.CallsOf("isc_dsql_prepare").at(0).text, "delete from B\r\n");
    EXPECT_TRUE(fake_.Statements().size() == 1);
}

TEST_F(StatementTest, APrepareInTheLoweredDialect) {
    // The answer must be set before Execute, because the connection opens there and the database
    // information is read at that point. The prepare then passes 1 in place of 3.
    fake_.SetInfoAnswer(62, fake::FakeClient::DialectAnswer(1));
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    EXPECT_EQ(fake_.CallsOf("isc_dsql_prepare").at(0).number, 1);
}

TEST_F(StatementTest, AFailedStartLeavesTheTransactionNotActive) {
    SetStatement(kDeleteStaleLogins);
    fake_.Fail("isc_start_multiple", {"lock time-out on wait transaction"});
    EXPECT_THROW(zmiany_.Execute(), EIBInterBaseError);
    EXPECT_FALSE(transaction_.Active());
    EXPECT_TRUE(fake_.CallsOf("isc_dsql_prepare").empty());
}

TEST_F(StatementTest, AFailedPrepareReportsItsOwnTextAndLeavesTheRunnerUnprepared) {
    SetStatement("delete from NO_SUCH_TABLE");
    fake_.Fail("isc_dsql_prepare", {"Dynamic SQL Error", "Table unknown"}, -204);
    // The clean-up after the failed prepare is made to fail as well. Its error must not replace
    // the first one, or the caller would see the failed free instead of the unknown table.
    fake_.Fail("isc_dsql_free_statement", {"the free failed too"});
    try {
        zmiany_.Execute();
        FAIL() << "prepared";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(), "Dynamic SQL Error\r\nTable unknown");
        EXPECT_EQ(e.SQLCode(), -204);
    }
    EXPECT_FALSE(zmiany_.Prepared());
    EXPECT_TRUE(transaction_.Active());
    EXPECT_TRUE(fake_.CallsOf("isc_dsql_execute").empty());
}

TEST_F(StatementTest, AFailedExecuteKeepsItPreparedAndTheRollbackRetainingUndoesTheWork) {
    SetStatement(kDeleteStaleLogins);
    fake_.Fail("isc_dsql_execute", {"lock conflict on no wait transaction"}, -913);
    EXPECT_THROW(zmiany_.Execute(), EIBInterBaseError);
    // A failed execute takes neither the statement nor the transaction away, so the caller still
    // has an open transaction to roll back.
    EXPECT_TRUE(zmiany_.Prepared());
    ASSERT_TRUE(transaction_.Active());
    const FB_API_HANDLE tr = *transaction_.Handle();
    fake_.ClearCalls();
    transaction_.EndWork(TARollbackRetaining);
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_rollback_retaining"}));
    EXPECT_EQ(fake_.Calls()[0].handle, tr);
    EXPECT_TRUE(transaction_.Active());
    EXPECT_EQ(*transaction_.Handle(), tr);
}

TEST_F(StatementTest, CommitRetainingKeepsTheTransactionAndTheStatement) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    const FB_API_HANDLE tr = *transaction_.Handle();
    fake_.ClearCalls();
    // The retaining commit goes on under the same handle. No free is recorded, so the statement
    // can run again without a new prepare.
    transaction_.EndWork(TACommitRetaining);
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_commit_retaining"}));
    EXPECT_EQ(fake_.Calls()[0].handle, tr);
    EXPECT_TRUE(transaction_.Active());
    EXPECT_TRUE(zmiany_.Prepared());
}

// One way to end the work, with the client function it must reach. staysActive is the state after
// a success; after a lost connection the transaction is not active, whatever this flag says.
struct EndCase {
    const char* name;
    TTransactionAction action;
    const char* call;
    bool staysActive;
    bool failsOnALostConnection;  // a commit has not done its work; a rollback has
};

class EndWorkTest : public StatementTest, public testing::WithParamInterface<EndCase> {};

// The state is checked before the client library is involved, so even a rollback with nothing to
// roll back is an error and not a silent success.
TEST_P(EndWorkTest, OnANonActiveTransactionIsClientError18AndCallsNothing) {
    try {
        transaction_.EndWork(GetParam().action);
        FAIL() << "ended a transaction that is not active";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Number(), ibceTransactionNotActive);
        EXPECT_EQ(e.Message(), "Transaction is not active");
    }
    EXPECT_TRUE(fake_.Calls().empty());
}

TEST_P(EndWorkTest, CallsItsFunctionOnTheHandle) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    const FB_API_HANDLE tr = *transaction_.Handle();
    fake_.ClearCalls();
    transaction_.EndWork(GetParam().action);
    ASSERT_EQ(fake_.CallNames(), (Names{GetParam().call}));
    EXPECT_EQ(fake_.Calls()[0].handle, tr);
    EXPECT_EQ(transaction_.Active(), GetParam().staysActive);
}

TEST_P(EndWorkTest, AFailureIsRaisedAndTheTransactionStaysActive) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    // The transaction survives this failure, so the wording alone does not count as a lost
    // connection; AFailureSayingTheConnectionIsGoneEndsTheTransaction uses status codes for that.
    // A failed rollback is raised here too.
    fake_.Fail(GetParam().call, {"connection lost to database"});
    EXPECT_THROW(transaction_.EndWork(GetParam().action), EIBInterBaseError);
    EXPECT_TRUE(transaction_.Active());
}

TEST_P(EndWorkTest, OnALostConnectionTheTransactionEndsNotActiveAndNothingStaysHeld) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    const FB_API_HANDLE tr = *transaction_.Handle();
    fake_.LoseConnection();
    fake_.ClearCalls();
    if (GetParam().failsOnALostConnection)
        EXPECT_THROW(transaction_.EndWork(GetParam().action), EIBInterBaseError);
    else
        EXPECT_NO_THROW(transaction_.EndWork(GetParam().action));
    EXPECT_FALSE(transaction_.Active());
    EXPECT_TRUE(fake_.Transactions().empty()) << "the client library still holds the transaction";
    // A failed end is followed by the rollback that lets go of the library's side.
    Names expected{GetParam().call};
    // TACommitRetaining, for instance, gives isc_commit_retaining and then
    // isc_rollback_transaction. For TARollback both would be the same function, and it is called
    // once.
    if (GetParam().action != TARollback) expected.push_back("isc_rollback_transaction");
    EXPECT_EQ(fake_.CallNames(), expected);
    for (const fake::Call& call : fake_.Calls()) EXPECT_EQ(call.handle, tr);
}

TEST_P(EndWorkTest, AFailureSayingTheConnectionIsGoneEndsTheTransaction) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    // The fake's connection is not lost here: just the reported status codes say so, and they must
    // be enough to clear the active state.
    fake_.FailWith(GetParam().call, {isc_network_error, isc_net_write_err});
    if (GetParam().failsOnALostConnection)
        EXPECT_THROW(transaction_.EndWork(GetParam().action), EIBInterBaseError);
    else
        EXPECT_NO_THROW(transaction_.EndWork(GetParam().action));
    EXPECT_FALSE(transaction_.Active());
}

// "database ... shutdown" on the open attachment: a forced shutdown ended it, and the
// transaction with it.
TEST_P(EndWorkTest, AFailureSayingTheDatabaseIsShutDownEndsTheTransaction) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    fake_.FailWith(GetParam().call, {isc_shutdown});
    if (GetParam().failsOnALostConnection)
        EXPECT_THROW(transaction_.EndWork(GetParam().action), EIBInterBaseError);
    else
        EXPECT_NO_THROW(transaction_.EndWork(GetParam().action));
    EXPECT_FALSE(transaction_.Active());
    EXPECT_TRUE(fake_.Transactions().empty()) << "the client library still holds the transaction";
}

INSTANTIATE_TEST_SUITE_P(Actions, EndWorkTest,
                         testing::Values(EndCase{.name = "rollback",
                                                 .action = TARollback,
                                                 .call = "isc_rollback_transaction",
                                                 .staysActive = false,
                                                 .failsOnALostConnection = false},
                                         EndCase{.name = "commit",
                                                 .action = TACommit,
                                                 .call = "isc_commit_transaction",
                                                 .staysActive = false,
                                                 .failsOnALostConnection = true},
                                         EndCase{.name = "rollback_retaining",
                                                 .action = TARollbackRetaining,
                                                 .call = "isc_rollback_retaining",
                                                 .staysActive = true,
                                                 .failsOnALostConnection = false},
                                         EndCase{.name = "commit_retaining",
                                                 .action = TACommitRetaining,
                                                 .call = "isc_commit_retaining",
                                                 .staysActive = true,
                                                 .failsOnALostConnection = true}),
                         [](const testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

struct TransactionLineCase {
    const char* name;
    std::string line;
    bool refused;
};

class TransactionParamsTest : public StatementTest, public testing::WithParamInterface<TransactionLineCase> {};

TEST_P(TransactionParamsTest, OnlyBlankAndUnnamedLinesGiveTheServersDefaultTransaction) {
    transaction_.Params().Add(GetParam().line);
    SetStatement(kDeleteStaleLogins);
    if (GetParam().refused) {
        try {
            zmiany_.Execute();
            FAIL() << "the transaction started";
        } catch (const EIBClientError& e) {
            EXPECT_EQ(e.Number(), ibceUnknownParameter);
            EXPECT_EQ(e.Message(),
                      "Parameter '" + GetParam().line.substr(0, GetParam().line.find('=')) + "' is not known");
        }
        EXPECT_TRUE(fake_.CallsOf("isc_start_multiple").empty());
        EXPECT_FALSE(transaction_.Active());
        return;
    }
    zmiany_.Execute();
    const auto starts = fake_.CallsOf("isc_start_multiple");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].nullPointer);
    EXPECT_EQ(starts[0].bytesLength, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TransactionParamsTest,
    testing::Values(
        TransactionLineCase{.name = "option_without_equals_sign", .line = "read_committed", .refused = true},
        TransactionLineCase{.name = "option_with_its_prefix", .line = "isc_tpb_read_committed", .refused = true},
        TransactionLineCase{.name = "option_after_blanks", .line = "  wait", .refused = true},
        TransactionLineCase{.name = "named_line", .line = "isolation=read_committed", .refused = true},
        TransactionLineCase{.name = "empty_line", .line = "", .refused = false},
        TransactionLineCase{.name = "blank_line", .line = " \t ", .refused = false},
        TransactionLineCase{.name = "empty_name", .line = "=read_committed", .refused = false}),
    [](const testing::TestParamInfo<TransactionLineCase>& p) { return std::string(p.param.name); });

struct StatementSizeCase {
    const char* name;
    std::size_t lineLength;  // the text sent is the line and a carriage return and line feed
    bool sent;
};

class StatementSizeTest : public StatementTest, public testing::WithParamInterface<StatementSizeCase> {};

// 65533 characters and 2 for the line end make 65535, the largest unsigned 16-bit value. One more
// makes 65536, which would become 0 if it were cut to 16 bits.
TEST_P(StatementSizeTest, TheTextMustFitTheSixteenBitLengthOfThePrepare) {
    SetStatement(std::string(GetParam().lineLength, 'x'));
    if (!GetParam().sent) {
        ExpectClientError(ibceTextTooLong, [&] { zmiany_.Execute(); });
        // The length is checked before a statement is allocated, so the refusal leaves no handle
        // to free.
        EXPECT_TRUE(fake_.CallsOf("isc_dsql_allocate_statement").empty());
        EXPECT_TRUE(fake_.CallsOf("isc_dsql_prepare").empty());
        EXPECT_FALSE(zmiany_.Prepared());
        return;
    }
    zmiany_.Execute();
    const auto prepares = fake_.CallsOf("isc_dsql_prepare");
    ASSERT_EQ(prepares.size(), 1u);
    EXPECT_EQ(prepares[0].textLength, static_cast<long>(GetParam().lineLength + 2));
    EXPECT_EQ(prepares[0].text.size(), GetParam().lineLength + 2);
}

INSTANTIATE_TEST_SUITE_P(Texts, StatementSizeTest,
                         testing::Values(StatementSizeCase{.name = "of_65535_bytes", .lineLength = 65533, .sent = true},
                                         StatementSizeCase{
                                             .name = "of_65536_bytes", .lineLength = 65534, .sent = false}),
                         [](const testing::TestParamInfo<StatementSizeCase>& p) { return std::string(p.param.name); });

TEST_F(StatementTest, TheDatabaseOfAnActiveTransactionCannotChange) {
    SetStatement(kDeleteStaleLogins);
    zmiany_.Execute();
    TIBDatabase other(nullptr);
    // Execute has made the transaction active on baza_. The change is refused with the old
    // database still in place, so the running transaction keeps the connection it belongs to.
    ExpectClientError(ibceTransactionActive, [&] { transaction_.SetDefaultDatabase(&other); });
    EXPECT_EQ(transaction_.DefaultDatabase(), &baza_);
}

// A plain TEST with its own fake, because the fixture would already have assigned both parts. The
// two errors also fix the order of the checks: the database first, then the transaction, both
// before any client call.
TEST(StatementWithoutPartsTest, ExecuteNeedsADatabaseAndATransaction) {
    fake::FakeClient fake;
    TIBQuery query(nullptr);
    query.SQL().Add("delete from T");
    ExpectClientError(ibceDatabaseNotAssigned, [&] { query.Execute(); });
    TIBDatabase database(nullptr);
    query.SetDatabase(&database);
    ExpectClientError(ibceTransactionNotAssigned, [&] { query.Execute(); });
    EXPECT_TRUE(fake.Calls().empty());
}

}  // namespace
