/*
 * Checks what happens when a database, transaction, query, service or information reader is
 * destroyed or relinked while others still refer to it. Each test creates its FakeClient first, so
 * that it is destroyed last, then builds components on it and takes them down in a chosen order.
 * Results are read from the calls the fake recorded, the handles it still holds open and the links
 * the surviving components report.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Component.h"
#include "ExpectClientError.h"
#include "FakeClient.h"
#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBServices.h"
#include "IBTransaction.h"

namespace {

using Names = std::vector<std::string>;

// The three connection components in use: Baza open, Transaction active, Zmiany prepared.
struct Components {
    explicit Components(TComponent* owner = nullptr)
        : zmiany(new TIBQuery(owner)), baza(new TIBDatabase(owner)), transaction(new TIBTransaction(owner)) {
        zmiany->SetDatabase(baza);
        zmiany->SetTransaction(transaction);
        baza->SetDefaultTransaction(transaction);
        baza->SetLoginPrompt(false);
        baza->SetDatabaseName("localhost:/data/x.fdb");
        zmiany->SQL().Add("delete from T");
        // Neither Open nor StartTransaction is called here, so this one call must leave an
        // attachment, a transaction and a statement for the tests to see released.
        zmiany->Execute();
    }
    // Members are initialised in this declared order, so an owner sees Zmiany created first and
    // Transaction last. Reordering them changes the sequence the window test expects.
    TIBQuery* zmiany;
    TIBDatabase* baza;
    TIBTransaction* transaction;
};

TEST(DestructionOrderTest, TheWindowReleasesEverythingLastCreatedFirst) {
    fake::FakeClient fake;
    {
        TComponent window(nullptr);
        Components parts(&window);
        auto* service = new TIBConfigService(&window);
        service->SetLoginPrompt(false);
        service->SetActive(true);
        fake.ClearCalls();
    }
    // Reverse creation gives service, Transaction, Baza, Zmiany. Transaction rolls back, then Baza
    // frees the statement of the still living Zmiany before it detaches, so Zmiany itself adds no
    // call.
    EXPECT_EQ(fake.CallNames(), (Names{"isc_service_detach", "isc_rollback_transaction", "isc_dsql_free_statement",
                                       "isc_detach_database"}));
    EXPECT_TRUE(fake.Attachments().empty());
    EXPECT_TRUE(fake.Transactions().empty());
    EXPECT_TRUE(fake.Statements().empty());
    EXPECT_TRUE(fake.Services().empty());
}

struct OrderCase {
    const char* name;
    std::string order;  // Z, B and T in the order they are destroyed
    Names calls;
};

class AnyDestructionOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(AnyDestructionOrderTest, ReleasesEveryHandleOnceAndLeavesNoDanglingLink) {
    fake::FakeClient fake;
    Components parts;
    fake.ClearCalls();
    std::unique_ptr<TIBQuery> zmiany(parts.zmiany);
    std::unique_ptr<TIBDatabase> baza(parts.baza);
    std::unique_ptr<TIBTransaction> transaction(parts.transaction);
    for (char which : GetParam().order) {
        if (which == 'Z') zmiany.reset();
        if (which == 'B') baza.reset();
        if (which == 'T') transaction.reset();
        // What is left must still work, or refuse cleanly, without touching what is gone.
        if (zmiany && (!baza || !transaction)) {
            // When both are gone, the database is the one reported missing. In order TBZ, Zmiany
            // answers ibceTransactionNotAssigned after T and ibceDatabaseNotAssigned after B.
            ExpectClientError(baza ? ibceTransactionNotAssigned : ibceDatabaseNotAssigned, [&] { zmiany->Execute(); });
        }
        if (transaction && !baza) {
            ExpectClientError(ibceDatabaseNotAssigned, [&] { transaction->StartTransaction(); });
        }
        if (baza && !transaction) {
            EXPECT_EQ(baza->DefaultTransaction(), nullptr);
        }
    }
    // This also covers the refused attempts in the loop: one that reached the client would add its
    // name to the list.
    EXPECT_EQ(fake.CallNames(), GetParam().calls);
    EXPECT_TRUE(fake.Attachments().empty());
    EXPECT_TRUE(fake.Transactions().empty());
    EXPECT_TRUE(fake.Statements().empty());
}

const char kFree[] = "isc_dsql_free_statement";
const char kCommit[] = "isc_commit_transaction";
const char kRollback[] = "isc_rollback_transaction";
const char kDetach[] = "isc_detach_database";

// Whichever of B and T goes first decides how the work ends: Baza commits a transaction still
// active, while Transaction rolls its own back. In BZT the reset of Baza alone makes all three
// calls, the statement being freed before the detach.
INSTANTIATE_TEST_SUITE_P(
    Orders, AnyDestructionOrderTest,
    testing::Values(
        OrderCase{.name = "statement_database_transaction", .order = "ZBT", .calls = {kFree, kCommit, kDetach}},
        OrderCase{.name = "statement_transaction_database", .order = "ZTB", .calls = {kFree, kRollback, kDetach}},
        OrderCase{.name = "database_statement_transaction", .order = "BZT", .calls = {kCommit, kFree, kDetach}},
        OrderCase{.name = "database_transaction_statement", .order = "BTZ", .calls = {kCommit, kFree, kDetach}},
        OrderCase{.name = "transaction_statement_database", .order = "TZB", .calls = {kRollback, kFree, kDetach}},
        OrderCase{.name = "transaction_database_statement", .order = "TBZ", .calls = {kRollback, kFree, kDetach}}),
    [](const testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

TEST(DestructionOrderTest, AFailedDetachInTheDestructorIsSwallowed) {
    fake::FakeClient fake;
    fake.Fail("isc_detach_database", {"connection lost"});
    EXPECT_NO_THROW({
        Components parts;
        delete parts.zmiany;
        delete parts.transaction;
        delete parts.baza;
    });
    // The failed detach keeps its handle in the fake, so the number of attempts is checked instead
    // of the open attachments: one, with no retry.
    EXPECT_EQ(fake.CallsOf(kDetach).size(), 1u);
}

TEST(DestructionOrderTest, AnInformationReaderOutlivingItsConnectionIsLeftWithoutOne) {
    fake::FakeClient fake;
    TIBDatabaseInfo info(nullptr);
    {
        TIBDatabase baza(nullptr);
        baza.SetLoginPrompt(false);
        baza.SetDatabaseName("localhost:/data/x.fdb");
        baza.Open();
        info.SetDatabase(&baza);
    }
    EXPECT_EQ(info.Database(), nullptr);
    fake.ClearCalls();
    EXPECT_THROW(info.ReadSiteName(), EIBInterBaseError);
    // The read does reach the client, but with a zero handle, which the fake refuses as a bad
    // database handle. The assertion stops the test here if there is no call to index.
    ASSERT_EQ(fake.Calls().size(), 1u);
    EXPECT_EQ(fake::HandleValue(fake.Calls()[0].handle), 0u) << "the read went to the destroyed connection's handle";
}

TEST(DestructionOrderTest, AnInformationReaderMovedToAnotherConnectionLeavesTheFirst) {
    fake::FakeClient fake;
    TIBDatabase second(nullptr);
    auto info = std::make_unique<TIBDatabaseInfo>(nullptr);
    {
        TIBDatabase first(nullptr);
        info->SetDatabase(&first);
        info->SetDatabase(&second);
    }
    EXPECT_EQ(info->Database(), &second);
    // Destroyed before its connection, the reader unregisters: closing and destroying the
    // connection afterwards touches nothing of it.
    info.reset();
    second.SetLoginPrompt(false);
    second.SetDatabaseName("localhost:/data/x.fdb");
    second.Open();
    second.Close();
    EXPECT_FALSE(second.Connected());
}

TEST(DestructionOrderTest, ATransactionMovedToAnotherConnectionLeavesTheFirst) {
    fake::FakeClient fake;
    TIBDatabase first(nullptr);
    TIBTransaction transaction(nullptr);
    first.SetDefaultTransaction(&transaction);
    {
        TIBDatabase second(nullptr);
        transaction.SetDefaultDatabase(&second);
        // Moving the transaction must update both ends: the old connection forgets it and the new
        // one adopts it.
        EXPECT_EQ(first.DefaultTransaction(), nullptr);
        EXPECT_EQ(second.DefaultTransaction(), &transaction);
    }
    EXPECT_EQ(transaction.DefaultDatabase(), nullptr);
}

}  // namespace
