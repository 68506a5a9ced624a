#pragma once

#include <string>
#include <vector>

#include "Component.h"
#include "FbClientApi.h"
#include "StringList.h"

class TIBTransaction;

// Something that works on a connection and must let go of it before the connection closes or
// is destroyed: a transaction or a statement. A dependent registers with its connection and
// unregisters when it is destroyed or moves to another connection, so that either side may be
// destroyed first.
class TIBDatabaseDependent {
public:
    // The connection is about to detach. All dependents end their transactions first, then all
    // release their statements.
    virtual void EndWorkBeforeDisconnect() noexcept;
    virtual void ReleaseBeforeDisconnect() noexcept;
    // The connection is being destroyed: forget it.
    virtual void DatabaseFreed() noexcept = 0;

protected:
    ~TIBDatabaseDependent() = default;
};

// One attachment to a database; the object owns its handle and cannot be copied.
class TIBDatabase : public TComponent {
public:
    explicit TIBDatabase(TComponent* owner);
    // Closes as Close does, but never throws: a failed detach is swallowed and leaves the
    // attachment to the server. Then every transaction and statement still registered forgets
    // this connection.
    ~TIBDatabase() override;

    bool Connected() const noexcept { return handle_ != 0; }
    void SetConnected(bool connected);
    // Attaches; on failure throws and stays closed. Does nothing when connected.
    void Open() { SetConnected(true); }
    // Ends the connection, explicitly: the transactions' work ends as their DefaultAction says
    // (a failed commit is rolled back, unreported), the statements are released, then the
    // detach. Safe twice: a closed connection is left as it is. May throw: a detach refused by
    // a live server raises its error and keeps the connection, so that a later Close tries
    // again; a connection that is already gone closes without an error.
    void Close() { SetConnected(false); }

    const std::string& DatabaseName() const noexcept { return databaseName_; }
    void SetDatabaseName(const std::string& name);

    // Parameter lines; any change is refused while connected.
    TStringList& Params() noexcept { return params_; }
    const TStringList& Params() const noexcept { return params_; }

    bool LoginPrompt() const noexcept { return loginPrompt_; }
    void SetLoginPrompt(bool value) noexcept { loginPrompt_ = value; }

    // The transaction that works on this connection. Setting it also makes this connection
    // the transaction's default database when it has none.
    TIBTransaction* DefaultTransaction() const noexcept { return defaultTransaction_; }
    void SetDefaultTransaction(TIBTransaction* transaction);

    unsigned short SQLDialect() const noexcept { return sqlDialect_; }
    void SetSQLDialect(unsigned short dialect) noexcept { sqlDialect_ = dialect; }

    // No idle disconnection and nothing traced: the connection has neither.
    int IdleTimer() const noexcept { return 0; }
    unsigned TraceFlags() const noexcept { return 0; }

    isc_db_handle* Handle() noexcept { return &handle_; }
    const FbClientApi& Api() const noexcept { return api_; }

    // Transactions and statements that use this connection register themselves.
    void AddDependent(TIBDatabaseDependent* dependent);
    void RemoveDependent(TIBDatabaseDependent* dependent) noexcept;

private:
    void Attach();
    void Detach();
    void ReadDialect();

    const FbClientApi& api_;
    isc_db_handle handle_ = 0;
    std::string databaseName_;
    TStringList params_;
    bool loginPrompt_ = true;
    TIBTransaction* defaultTransaction_ = nullptr;
    unsigned short sqlDialect_ = 3;
    std::vector<TIBDatabaseDependent*> dependents_;
};
