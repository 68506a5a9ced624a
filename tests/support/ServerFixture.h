#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The SYSDBA password of the local server: USUWANIE_TEST_SYSDBA_PASSWORD, else Debian's
// password file. Empty when neither gives one.
std::optional<std::string> SysdbaPassword();

// True when running in CI, where a test that needs the server must not skip.
bool InCi();

// Why the server tests cannot run here, or nothing when they can.
std::optional<std::string> ServerUnavailableReason();

// Runs one of Firebird's tools with SYSDBA's credentials in its environment only.
struct ProcessResult;
ProcessResult RunToolAsSysdba(const std::vector<std::string>& arguments);

// Runs `script` with isql as SYSDBA, on `database` (none: the script attaches itself) and
// returns its output; throws std::runtime_error with that output when isql fails.
std::string IsqlOrThrow(const std::string& database, const std::string& script);

// The folder where the tests' databases are made.
inline constexpr char kDataDir[] = "/var/lib/firebird/3.0/data";

// How the file names of this process's test databases begin: usuwanie_test_<pid>_, the form
// that scripts/drop-stale-test-databases.sh knows.
std::string TestDatabasePrefix();

// A database of its own for one test, made from `setupSql` (run right after the creation,
// then committed), dropped when the object goes, or when the set-up fails; a shut-down database
// is brought online first. Through the server on `port` of localhost when one is given (its
// service manager too), else through the one that takes connections without a port.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& setupSql = {}, std::optional<int> port = std::nullopt);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The file as the server sees it.
    const std::string& FilePath() const noexcept { return path_; }
    // "localhost:" (or "localhost/<port>:") and the path: through the running server.
    std::string ConnectionString() const { return Server() + ":" + path_; }
    // That server's service manager.
    std::string ServiceManager() const { return Server() + ":service_mgr"; }

    // Runs SQL statements as SYSDBA and commits; throws std::runtime_error on failure.
    void Exec(const std::string& sql) const;
    // The first value of a one-row query, trimmed ("<null>" for null).
    std::string QueryScalar(const std::string& sql) const;

    // The header's attributes line of the file, e.g. "force write, multi-user maintenance".
    std::string Attributes() const;
    bool IsShutDown() const;
    // Brings the database online through the server's service manager; false when it was not
    // shut down.
    bool BringOnline() const;

private:
    // Brings the database online and drops it; removes the file when the drop fails.
    void Drop() const;
    std::string Server() const { return port_ ? "localhost/" + std::to_string(*port_) : "localhost"; }

    std::optional<int> port_;
    std::string path_;
};

// A normal login of its own for one test, dropped when the object goes.
class TestUser {
public:
    explicit TestUser(const TestDatabase& anyDatabase);
    ~TestUser();
    TestUser(const TestUser&) = delete;
    TestUser& operator=(const TestUser&) = delete;

    const std::string& Name() const noexcept { return name_; }
    const std::string& Password() const noexcept { return password_; }

    // Tries to attach to `database` as this user with isql; true when admitted.
    bool CanAttach(const TestDatabase& database) const;

private:
    const TestDatabase& database_;
    std::string name_;
    std::string password_;
};

}  // namespace testsupport

// In a test body that cannot run for the reason `why` (a std::string): fail in CI, where every
// test must run, and skip with the reason elsewhere.
#define FAIL_IN_CI_OR_SKIP(why)                                           \
    do {                                                                  \
        if (::testsupport::InCi()) FAIL() << "must run in CI: " << (why); \
        GTEST_SKIP() << (why);                                            \
    } while (0)

// In a test body: skip (outside CI) or fail (in CI) when the server cannot be used.
#define REQUIRE_SERVER()                                               \
    do {                                                               \
        if (auto why_ = ::testsupport::ServerUnavailableReason()) {    \
            FAIL_IN_CI_OR_SKIP("the server cannot be used: " + *why_); \
        }                                                              \
    } while (0)
