#include "IBTransaction.h"

#include <algorithm>
#include <exception>

#include "ClientLibrary.h"
#include "ConnectionLoss.h"
#include "IBErrors.h"
#include "ParameterBlock.h"

static_assert(TARollback == 0 && TACommit == 1 && TARollbackRetaining == 2 && TACommitRetaining == 3);

TIBTransaction::TIBTransaction(TComponent* owner) : TComponent(owner), api_(ClientLibrary::Acquire()) {}

TIBTransaction::~TIBTransaction() {
    if (Active()) EndByForce(TARollback);
    const std::vector<TIBTransactionDependent*> statements = statements_;
    statements_.clear();
    for (TIBTransactionDependent* statement : statements) statement->TransactionFreed();
    if (database_) {
        database_->RemoveDependent(this);
        if (database_->DefaultTransaction() == this) database_->SetDefaultTransaction(nullptr);
    }
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* database) {
    if (database == database_) return;
    if (Active()) throw EIBClientError(ibceTransactionActive);
    TIBDatabase* previous = database_;
    if (previous) {
        previous->RemoveDependent(this);
        if (previous->DefaultTransaction() == this) previous->SetDefaultTransaction(nullptr);
    }
    database_ = database;
    if (database_) {
        database_->AddDependent(this);
        if (!database_->DefaultTransaction()) database_->SetDefaultTransaction(this);
    }
}

void TIBTransaction::StartTransaction() {
    if (Active()) return;
    if (!database_) throw EIBClientError(ibceDatabaseNotAssigned);
    // No transaction parameter block is built: the server's default transaction is the only
    // kind this program starts. So every line that asks for something is refused, a line
    // without "=" too (the usual form of a transaction option, such as read_committed); only
    // blank lines and lines with an empty name are passed over.
    for (const std::string& line : params_.Lines()) {
        const ParameterLine parsed = SplitParameterLine(line);
        const bool blank = line.find_first_not_of(" \t") == std::string::npos;
        const bool named = parsed.name.find_first_not_of(" \t") != std::string::npos;
        const bool option = !blank && line.find('=') == std::string::npos;
        if (named || option) throw EIBClientError(ibceUnknownParameter, named ? parsed.name : line);
    }

    IscTeb teb{database_->Handle(), 0, nullptr};
    ISC_STATUS_ARRAY status{};
    api_.isc_start_multiple(status, &handle_, 1, &teb);
    CheckStatusClearing(api_, status, handle_);
}

void TIBTransaction::EndWork(TTransactionAction action) {
    if (!Active()) throw EIBClientError(ibceTransactionNotActive);
    ISC_STATUS_ARRAY status{};
    switch (action) {
        case TARollback: api_.isc_rollback_transaction(status, &handle_); break;
        case TACommit: api_.isc_commit_transaction(status, &handle_); break;
        case TARollbackRetaining: api_.isc_rollback_retaining(status, &handle_); break;
        case TACommitRetaining: api_.isc_commit_retaining(status, &handle_); break;
    }
    if (!StatusFailed(status)) return;
    if (!AttachmentEnded(status)) RaiseStatus(api_, status);

    // The connection is gone, or a forced shutdown ended it, and the server undoes the work of
    // a transaction whose attachment ended: the transaction ends here, not active. A rollback has then done what it was asked;
    // a commit has not, and says so.
    const std::exception_ptr failure = StatusError(api_, status);
    RollBackAndForget();
    if (action == TACommit || action == TACommitRetaining) std::rethrow_exception(failure);
}

void TIBTransaction::RollBackAndForget() noexcept {
    if (!handle_) return;
    // Also on a lost connection, where the client library still holds its side of the
    // transaction after a failed commit or retaining end (seen with Firebird 3.0): its rollback
    // lets go of it without reaching the server. Nothing is reported.
    ISC_STATUS_ARRAY status{};
    api_.isc_rollback_transaction(status, &handle_);
    handle_ = 0;
}

void TIBTransaction::EndByForce(TTransactionAction action) noexcept {
    ISC_STATUS_ARRAY status{};
    if (action == TACommit || action == TACommitRetaining) {
        api_.isc_commit_transaction(status, &handle_);
        if (!StatusFailed(status)) {
            handle_ = 0;
            return;
        }
    }
    RollBackAndForget();
}

void TIBTransaction::EndWorkBeforeDisconnect() noexcept {
    if (Active()) EndByForce(defaultAction_);
}

void TIBTransaction::DatabaseFreed() noexcept {
    // The connection ended this transaction before it detached.
    handle_ = 0;
    database_ = nullptr;
}

void TIBTransaction::AddStatement(TIBTransactionDependent* statement) {
    if (std::find(statements_.begin(), statements_.end(), statement) == statements_.end())
        statements_.push_back(statement);
}

void TIBTransaction::RemoveStatement(TIBTransactionDependent* statement) noexcept {
    const auto it = std::find(statements_.begin(), statements_.end(), statement);
    if (it != statements_.end()) statements_.erase(it);
}
