#pragma once

#include "Component.h"
#include "FbClientApi.h"
#include "IBDatabase.h"
#include "IBTransaction.h"
#include "StringList.h"

// Runs one statement text on a connection, in a transaction.
class TIBQuery : public TComponent, private TIBDatabaseDependent, private TIBTransactionDependent {
public:
    explicit TIBQuery(TComponent* owner);
    ~TIBQuery() override;

    TIBDatabase* Database() const noexcept { return database_; }
    void SetDatabase(TIBDatabase* database);

    TIBTransaction* Transaction() const noexcept { return transaction_; }
    void SetTransaction(TIBTransaction* transaction);

    // The statement text, one line per item, sent with every line ended by a carriage return
    // and a line feed; any change releases the prepared statement.
    TStringList& SQL() noexcept { return sql_; }

    int BufferChunks() const noexcept { return bufferChunks_; }
    void SetBufferChunks(int chunks) noexcept { bufferChunks_ = chunks; }
    bool CachedUpdates() const noexcept { return cachedUpdates_; }
    void SetCachedUpdates(bool value) noexcept { cachedUpdates_ = value; }

    bool Prepared() const noexcept { return statement_ != 0; }

    // Opens the connection and starts the transaction when needed, prepares the text when
    // not prepared, and executes it once.
    void Execute();

private:
    void Prepare();
    void Unprepare() noexcept;
    void ReleaseBeforeDisconnect() noexcept override;
    void DatabaseFreed() noexcept override;
    void TransactionFreed() noexcept override;

    const FbClientApi& api_;
    isc_stmt_handle statement_ = 0;
    TIBDatabase* database_ = nullptr;
    TIBTransaction* transaction_ = nullptr;
    TStringList sql_;
    int bufferChunks_ = 1000;
    bool cachedUpdates_ = false;
};
