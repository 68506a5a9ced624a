#pragma once

#include <vector>

#include "Component.h"
#include "FbClientApi.h"
#include "IBDatabase.h"
#include "StringList.h"

// The ways of ending a transaction's work. The retaining ones keep the transaction active.
enum TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };

// What happens to a transaction when a statement that started it ends.
enum TAutoStopAction { saNone, saRollback, saCommit, saRollbackRetaining, saCommitRetaining };

// A statement that runs in a transaction and must forget it when the transaction is destroyed.
class TIBTransactionDependent {
public:
    virtual void TransactionFreed() noexcept = 0;

protected:
    ~TIBTransactionDependent() = default;
};

class TIBTransaction : public TComponent, private TIBDatabaseDependent {
public:
    explicit TIBTransaction(TComponent* owner);
    ~TIBTransaction() override;

    bool Active() const noexcept { return handle_ != 0; }

    // The connection the transaction runs on; cannot change while active.
    TIBDatabase* DefaultDatabase() const noexcept { return database_; }
    void SetDefaultDatabase(TIBDatabase* database);

    TTransactionAction DefaultAction() const noexcept { return defaultAction_; }
    void SetDefaultAction(TTransactionAction action) noexcept { defaultAction_ = action; }

    TAutoStopAction AutoStopAction() const noexcept { return autoStopAction_; }
    void SetAutoStopAction(TAutoStopAction action) noexcept { autoStopAction_ = action; }

    // Transaction parameter lines; empty gives the server's default transaction.
    TStringList& Params() noexcept { return params_; }

    int IdleTimer() const noexcept { return 0; }

    // Starts a transaction on the default database (isc_start_multiple) with no transaction
    // parameter block. Does nothing when active.
    void StartTransaction();
    // Ends the work as `action` says; client error 18 when not active. On a lost connection
    // the transaction ends not active; a commit then still fails, a rollback does not.
    void EndWork(TTransactionAction action);

    isc_tr_handle* Handle() noexcept { return &handle_; }

    // Statements that run in this transaction register themselves, so that they forget it when
    // it is destroyed first.
    void AddStatement(TIBTransactionDependent* statement);
    void RemoveStatement(TIBTransactionDependent* statement) noexcept;

private:
    // Ends an active transaction by force: commits or rolls back as `action` says; a failed
    // commit is followed by a rollback. Reports nothing; afterwards the transaction is not active.
    void EndByForce(TTransactionAction action) noexcept;
    // Rolls back whatever the library holds and clears the handle.
    void RollBackAndForget() noexcept;
    void EndWorkBeforeDisconnect() noexcept override;
    void DatabaseFreed() noexcept override;

    const FbClientApi& api_;
    isc_tr_handle handle_ = 0;
    TIBDatabase* database_ = nullptr;
    TTransactionAction defaultAction_ = TACommit;
    TAutoStopAction autoStopAction_ = saNone;
    TStringList params_;
    std::vector<TIBTransactionDependent*> statements_;
};
