#pragma once

#include <cstddef>
#include <string>

#include "Component.h"
#include "FbClientApi.h"
#include "IBDatabase.h"

// Asks an open connection about its database. Holds no handle of its own. It registers with
// its connection, so that a connection destroyed first leaves it without one.
class TIBDatabaseInfo : public TComponent, private TIBDatabaseDependent {
public:
    explicit TIBDatabaseInfo(TComponent* owner);
    ~TIBDatabaseInfo() override;

    TIBDatabase* Database() const noexcept { return database_; }
    void SetDatabase(TIBDatabase* database);

    // The database file as the server opened it (its path on the server).
    std::string ReadFileName();
    // The name of the server's host.
    std::string ReadSiteName();

private:
    void DatabaseFreed() noexcept override { database_ = nullptr; }

    const FbClientApi& api_;
    TIBDatabase* database_ = nullptr;
};

// The two strings of an isc_info_db_id answer: the file name and the site name. Throws
// EIBClientError for a short or malformed answer.
struct DatabaseId {
    std::string fileName;
    std::string siteName;
};
DatabaseId ParseDatabaseIdAnswer(const char* answer, std::size_t size);
