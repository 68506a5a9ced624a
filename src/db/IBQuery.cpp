#include "IBQuery.h"

#include <exception>
#include <limits>

#include "ClientLibrary.h"
#include "ClientText.h"
#include "IBErrors.h"

static_assert(SQLDA_VERSION1 == 1);
static_assert(DSQL_drop == 2);

TIBQuery::TIBQuery(TComponent* owner) : TComponent(owner), api_(ClientLibrary::Acquire()) {
    sql_.OnChange = [this] { Unprepare(); };
}

TIBQuery::~TIBQuery() {
    Unprepare();
    if (database_) database_->RemoveDependent(this);
    if (transaction_) transaction_->RemoveStatement(this);
}

void TIBQuery::SetDatabase(TIBDatabase* database) {
    if (database == database_) return;
    Unprepare();
    if (database_) database_->RemoveDependent(this);
    database_ = database;
    if (database_) database_->AddDependent(this);
}

void TIBQuery::SetTransaction(TIBTransaction* transaction) {
    if (transaction == transaction_) return;
    if (transaction_) transaction_->RemoveStatement(this);
    transaction_ = transaction;
    if (transaction_) transaction_->AddStatement(this);
}

void TIBQuery::Execute() {
    if (!database_) throw EIBClientError(ibceDatabaseNotAssigned);
    if (!transaction_) throw EIBClientError(ibceTransactionNotAssigned);
    if (!database_->Connected()) database_->Open();
    if (!transaction_->Active()) transaction_->StartTransaction();
    if (!Prepared()) Prepare();

    ISC_STATUS_ARRAY status{};
    // The null descriptor means that no parameter values are sent. After an error the statement
    // stays prepared for another try.
    api_.isc_dsql_execute(status, transaction_->Handle(), &statement_, SQLDA_VERSION1, nullptr);
    CheckStatus(api_, status);
}

void TIBQuery::Prepare() {
    const std::string text = ToClientText(sql_.Text(), "statement text");
    if (text.size() > std::numeric_limits<unsigned short>::max())
        throw EIBClientError(ibceTextTooLong, "statement text");

    ISC_STATUS_ARRAY status{};
    api_.isc_dsql_allocate_statement(status, database_->Handle(), &statement_);
    CheckStatusClearing(api_, status, statement_);
    api_.isc_dsql_prepare(status, transaction_->Handle(), &statement_, static_cast<unsigned short>(text.size()),
                          text.data(), database_->SQLDialect(), nullptr);
    if (StatusFailed(status)) {
        // The message is taken before the statement is freed, which reuses the library's buffers.
        const std::exception_ptr failure = StatusError(api_, status);
        Unprepare();
        std::rethrow_exception(failure);
    }
}

// Ends with a zero handle whatever the library reports, so repeated calls do nothing.
void TIBQuery::Unprepare() noexcept {
    if (!statement_) return;
    ISC_STATUS_ARRAY status{};
    api_.isc_dsql_free_statement(status, &statement_, DSQL_drop);
    statement_ = 0;
}

// The connection stays assigned, so the next Execute can reopen it and prepare again.
void TIBQuery::ReleaseBeforeDisconnect() noexcept { Unprepare(); }

void TIBQuery::DatabaseFreed() noexcept {
    // The connection released the statement before it detached.
    statement_ = 0;
    database_ = nullptr;
}

// The prepared statement is kept, but Execute refuses to run until another transaction is set.
void TIBQuery::TransactionFreed() noexcept { transaction_ = nullptr; }
