#pragma once

#include "Component.h"
#include "FbClientApi.h"
#include "IBDatabase.h"
#include "StringList.h"

// The ways of ending a transaction's work. The retaining ones keep the transaction active.
enum TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };

// What happens to a transaction when a statement that started it ends.
enum TAutoStopAction { saNone, saRollback, saCommit, saRollbackRetaining, saCommitRetaining };

class TIBTransaction : public TComponent, private TIBDatabaseClient {
public:
    explicit TIBTransaction(TComponent* owner);
    ~TIBTransaction() override;

    bool Active() const noexcept { return handle_ != 0; }

    TIBDatabase* DefaultDatabase() const noexcept { return database_; }
    void SetDefaultDatabase(TIBDatabase* database);

    TTransactionAction DefaultAction() const noexcept { return defaultAction_; }
    void SetDefaultAction(TTransactionAction action) noexcept { defaultAction_ = action; }

    TAutoStopAction AutoStopAction() const noexcept { return autoStopAction_; }
    void SetAutoStopAction(TAutoStopAction action) noexcept { autoStopAction_ = action; }

    // Transaction parameter lines; empty gives the server's default transaction.
    TStringList& Params() noexcept { return params_; }

    int IdleTimer() const noexcept { return 0; }

    // Starts a transaction on the default database (isc_start_multiple).
    void StartTransaction();
    // Ends the work as `action` says; client error 18 when not active.
    void EndWork(TTransactionAction action);

    isc_tr_handle* Handle() noexcept { return &handle_; }

private:
    void BeforeDisconnect() noexcept override;
    void DatabaseFreed() noexcept override;

    const FbClientApi& api_;
    isc_tr_handle handle_ = 0;
    TIBDatabase* database_ = nullptr;
    TTransactionAction defaultAction_ = TACommit;
    TAutoStopAction autoStopAction_ = saNone;
    TStringList params_;
};
