/*
 * Creates and inspects throwaway Firebird databases and users by running isql-fb, fbstat and
 * fbsvcmgr as child processes. SQL goes to isql-fb on its standard input, and IsqlOrThrow turns a
 * nonzero exit code into an exception. The objects need a server that answers, which
 * ServerUnavailableReason checks beforehand. A TestUser keeps a reference to its TestDatabase and
 * drops the user through it, so the database must outlive the user object.
 */
#include "ServerFixture.h"

#include "LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>

#include "Process.h"
#include "SysdbaPassword.h"
#include "TextTrim.h"

namespace testsupport {
namespace {

const char kDatabaseKind[] = "usuwanie_test_";

// isql's and fbstat's lines end with line breaks and pad their columns.
std::string Trim(std::string_view text) { return std::string(platform::Trim(text, " \t\r\n")); }

// Credentials for a child tool only; this process never gets them in its environment.
std::map<std::string, std::string> ToolEnvironment() {
    return {{"ISC_USER", "SYSDBA"}, {"ISC_PASSWORD", SysdbaPassword().value_or("")}};
}

// Only a connection is tried, without a login, so a wrong password is not noticed here.
bool PortAnswers() {
    const int fd = ConnectToLoopback(kFirebirdPort);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// `kind` and this process's id: the start of each of its names of that kind.
std::string ProcessPrefix(const std::string& kind) { return kind + std::to_string(getpid()) + "_"; }

// For process 4242 the first name could be usuwanie_test_4242_0_51873. The counter, shared by all
// kinds, separates names within the process; the random part makes a clash with leftovers of an
// earlier process of the same id unlikely.
std::string UniqueName(const std::string& kind) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    std::ostringstream name;
    name << ProcessPrefix(kind) << counter++ << "_" << (random() % 100000);
    return name.str();
}

// isql-fb on `database` (none: the script connects or creates), as SYSDBA unless `credentials`
// name another login.
ProcessResult Isql(const std::string& database, const std::string& script,
                   const std::map<std::string, std::string>& credentials = ToolEnvironment()) {
    // -b stops at the first failing statement with a nonzero exit code, which the callers test; -m
    // merges error messages into the output.
    std::vector<std::string> args = {"isql-fb", "-q", "-b", "-m"};
    if (!database.empty()) args.push_back(database);
    return RunProcess(args, credentials, script);
}

}  // namespace

std::optional<std::string> SysdbaPassword() { return credentials::SysdbaPassword(); }

ProcessResult RunToolAsSysdba(const std::vector<std::string>& arguments) {
    return RunProcess(arguments, ToolEnvironment());
}

bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::optional<std::string> ServerUnavailableReason() {
    if (!SysdbaPassword())
        return std::string("no SYSDBA password: set USUWANIE_TEST_SYSDBA_PASSWORD or install ") +
               credentials::kSysdbaPasswordFile;
    if (!PortAnswers()) return std::string("no Firebird server answers on port 3050 of 127.0.0.1 or ::1");
    return std::nullopt;
}

std::string IsqlOrThrow(const std::string& database, const std::string& script) {
    const ProcessResult result = Isql(database, script);
    if (result.exitCode != 0) throw std::runtime_error("isql-fb failed on " + database + ": " + result.output);
    return result.output;
}

std::string TestDatabasePrefix() { return ProcessPrefix(kDatabaseKind); }

TestDatabase::TestDatabase(const std::string& setupSql, std::optional<int> port)
    : port_(port), path_(std::string(kDataDir) + "/" + UniqueName(kDatabaseKind) + ".fdb") {
    // A constructor that throws gets no destructor call, so the catch block has to drop the
    // database itself.
    try {
        // No database argument is passed: the file does not exist until the script's first
        // statement creates it.
        IsqlOrThrow("", "create database '" + ConnectionString() + "';\n" + setupSql + "\ncommit;\n");
    } catch (...) {
        // The creation may have gone through before the set-up failed.
        Drop();
        throw;
    }
}

TestDatabase::~TestDatabase() { Drop(); }

void TestDatabase::Drop() const {
    // A shut-down database would refuse the drop. The result is ignored, because false is normal
    // for a database already online.
    BringOnline();
    if (Isql(ConnectionString(), "drop database;\n").exitCode != 0) ::unlink(path_.c_str());
}

// `sql` must end its last statement with a semicolon, or the appended commit would be read as part
// of it.
void TestDatabase::Exec(const std::string& sql) const { IsqlOrThrow(ConnectionString(), sql + "\ncommit;\n"); }

std::string TestDatabase::QueryScalar(const std::string& sql) const {
    const std::string out = IsqlOrThrow(ConnectionString(), "set heading off;\n" + sql + "\n");
    return Trim(out);
}

std::string TestDatabase::Attributes() const {
    const ProcessResult result = RunProcess({"fbstat", "-h", ConnectionString()}, ToolEnvironment());
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = Trim(line);
        // rfind from 0 matches only at the line's start; 10 is the length of "Attributes", so the
        // rest is the value.
        if (trimmed.rfind("Attributes", 0) == 0) return Trim(trimmed.substr(10));
    }
    throw std::runtime_error("fbstat gave no attributes for " + path_ + ": " + result.output);
}

bool TestDatabase::IsShutDown() const {
    const std::string attributes = Attributes();
    return attributes.find("shutdown") != std::string::npos || attributes.find("maintenance") != std::string::npos;
}

bool TestDatabase::BringOnline() const {
    const ProcessResult result = RunProcess(
        {"fbsvcmgr", ServiceManager(), "action_properties", "dbname", path_, "prp_db_online"}, ToolEnvironment());
    return result.exitCode == 0 && result.output.find("invalid") == std::string::npos;
}

TestUser::TestUser(const TestDatabase& anyDatabase)
    : database_(anyDatabase), name_(UniqueName("UTEST_")), password_(UniqueName("p")) {
    // Both generated strings hold only letters, digits and underscores, so the name needs no
    // quotes and the password no escaping.
    anyDatabase.Exec("create user " + name_ + " password '" + password_ + "';");
}

TestUser::~TestUser() {
    try {
        database_.Exec("drop user " + name_ + ";");
    } catch (...) {
        // The database may be shut down by a failed test; the user is left behind then.
    }
}

bool TestUser::CanAttach(const TestDatabase& database) const {
    // These credentials replace the SYSDBA default, so a zero exit code means that this login was
    // admitted.
    return Isql(database.ConnectionString(), "select 1 from rdb$database;\n",
                {{"ISC_USER", name_}, {"ISC_PASSWORD", password_}})
               .exitCode == 0;
}

}  // namespace testsupport
