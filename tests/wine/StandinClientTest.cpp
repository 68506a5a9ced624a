// Run from the folder of a stand-in gds32.dll (standin/StandinClient.cpp): the program's own
// folder is searched, and the components work over the real DLL calls with its calling
// convention. Built twice: beside the current stand-in and, with USUWANIE_OLD_CLIENT, beside
// the old client's, which has isc_interprete and no fb_interpret.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ClientLibrary.h"
#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBServices.h"
#include "IBTransaction.h"
#include "LoginTable.h"
#include "WindowsApi.h"

namespace {

using testsupport::kDeleteStaleLogins;

// With a null module handle the call gives the path of the running executable; parent_path then
// drops the file name. The first test compares this folder with that of the loaded DLL.
std::filesystem::path ProgramFolder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// Two lowercase digits per byte with nothing between them, so "\x02\x02" becomes "0202". The
// expected log lines write parameter blocks this way.
std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[3];
    for (char byte : bytes) {
        // The cast stops sign extension: the byte e9 in a signed char would print as ffffffe9,
        // which the three-byte buffer would cut to "ff".
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
        text += pair;
    }
    return text;
}

// The stand-in's call log and its other settings, for one test.
class StandinTest : public ::testing::Test {
protected:
    // The log's name is the same for each test of a process, so a file left by an earlier one has
    // to go before the new test. The process id keeps the logs of two programs running at once
    // apart.
    void SetUp() override {
        log_ = std::filesystem::temp_directory_path() /
               ("usuwanie-standin-" + std::to_string(::GetCurrentProcessId()) + ".log");
        std::filesystem::remove(log_);
        Set("USUWANIE_STANDIN_LOG", log_.string().c_str());
        Set("USUWANIE_STANDIN_FAIL", nullptr);
        Set("USUWANIE_STANDIN_MESSAGE", nullptr);
    }
    void TearDown() override {
        Set("USUWANIE_STANDIN_LOG", nullptr);
        Set("USUWANIE_STANDIN_FAIL", nullptr);
        Set("USUWANIE_STANDIN_MESSAGE", nullptr);
        std::filesystem::remove(log_);
    }

    // A null value removes the variable. The change is made in the Win32 environment of this
    // process, which the DLL shares, not in the copy that the C runtime's getenv reads.
    static void Set(const char* name, const char* value) { ::SetEnvironmentVariableA(name, value); }

    std::vector<std::string> Log() const {
        // Binary mode keeps a carriage return in the line, where a comparison would show it. If
        // there is no log file, the result is an empty list.
        std::ifstream file(log_, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path log_;
};

TEST_F(StandinTest, TheStandinBesideTheProgramIsTheOneLoaded) {
    // This has to come before GetModuleHandleW, which finds a module that is already loaded but
    // never loads one.
    const FbClientApi& api = ClientLibrary::Acquire();
    HMODULE module = ::GetModuleHandleW(L"gds32.dll");
    ASSERT_NE(module, nullptr);
    wchar_t path[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(module, path, MAX_PATH), 0u);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), ProgramFolder());
#ifdef USUWANIE_OLD_CLIENT
    EXPECT_EQ(api.fb_interpret, nullptr);
    EXPECT_NE(api.isc_interprete, nullptr);
    // The address must be the export of this very module, which a check for null alone would not
    // prove.
    EXPECT_EQ(reinterpret_cast<void*>(api.isc_interprete),
              reinterpret_cast<void*>(::GetProcAddress(module, "isc_interprete")));
#else
    EXPECT_NE(api.fb_interpret, nullptr);
    EXPECT_EQ(api.isc_interprete, nullptr) << "fb_interpret stays the first choice";
#endif
}

TEST_F(StandinTest, TheProceduresCallsReachTheLibraryWithTheLocalServiceManager) {
    TIBQuery zmiany(nullptr);
    TIBDatabase baza(nullptr);
    TIBTransaction transaction(nullptr);
    TIBConfigService service(nullptr);
    // The query needs both its database and its transaction, and the database has the same
    // transaction as its default, so the later steps all work on one transaction.
    zmiany.SetDatabase(&baza);
    zmiany.SetTransaction(&transaction);
    baza.SetDefaultTransaction(&transaction);

    baza.SetLoginPrompt(false);
    baza.Params().Add("user_name=SYSDBA");
    baza.Params().Add("password=tajne");
    baza.SetDatabaseName("localhost:C:\\Bazy\\firma.fdb");
    baza.Open();
    std::string site, file;
    {
        // The block destroys the info object before the database it points to is closed.
        TIBDatabaseInfo info(nullptr);
        info.SetDatabase(&baza);
        site = info.ReadSiteName();
        file = info.ReadFileName();
    }
    EXPECT_EQ(site, "standin-host");
    EXPECT_EQ(file, "C:\\Bazy\\standin.fdb");
    // The site name becomes the server name, yet the attachment expected below is the bare
    // service_mgr, with no host in front.
    service.SetServerName(site);
    service.SetLoginPrompt(false);
    service.Params().Add("user_name=SYSDBA");
    service.Params().Add("password=tajne");
    // The service gets the file name that the server reported, not the connection string with its
    // localhost prefix.
    service.SetDatabaseName(file);
    service.SetActive(true);
    service.RequestShutdown(TIBConfigService::kForcedShutdown, 0);
    baza.Close();
    baza.SetLoginPrompt(false);
    // Close does not empty Params and nothing here clears them, so the login is now in the list
    // twice. The second attachment's expected block therefore holds the credentials two times.
    baza.Params().Add("user_name=SYSDBA");
    baza.Params().Add("password=tajne");
    baza.SetDatabaseName("localhost:C:\\Bazy\\firma.fdb");
    baza.Open();
    zmiany.SQL().Clear();
    zmiany.SQL().Add(kDeleteStaleLogins);
    zmiany.Execute();
    // Commit retaining keeps the transaction open. That is why Close still causes an
    // isc_commit_transaction, then frees the statement, and only then detaches.
    transaction.EndWork(TACommitRetaining);
    baza.Close();
    // The service has stayed attached since before the shutdown, so this request needs no second
    // isc_service_attach.
    service.RequestOnline();
    EXPECT_TRUE(service.Active());
    service.SetActive(false);

    // Each entry is a tag, a length byte and the text: 6 for SYSDBA, 5 for tajne. Database and
    // service blocks share these bytes and differ in what precedes them.
    const std::string credentials = std::string("\x1c\x06SYSDBA") + "\x1d\x05tajne";
    // The length takes two bytes, low byte first: 13 00 is 19, the characters of
    // C:\Bazy\standin.fdb. The explicit count of 3 is needed because the literal contains a NUL,
    // at which the string would otherwise end.
    const std::string name = std::string("\x6a\x13\x00", 3) + "C:\\Bazy\\standin.fdb";
    const std::string attach =
        "isc_attach_database name=localhost:C:\\x5cBazy\\x5c"
        "firma.fdb dpb=";
    // The list is compared whole, so an extra, missing or reordered call fails the test. In the
    // shutdown request the four zero bytes after 07 are the wait of 0 passed above.
    const std::vector<std::string> expected = {
        attach + Hex("\x01" + credentials),
        "isc_database_info items=3e",  // the dialect
        "isc_database_info items=04",  // the site name, then the file name
        "isc_database_info items=04",
        "isc_service_attach name=service_mgr spb=" + Hex("\x02\x02" + credentials),
        "isc_service_start spb=" + Hex("\x08" + name + std::string("\x07\x00\x00\x00\x00", 5)),
        "isc_detach_database",
        attach + Hex("\x01" + credentials + credentials),
        "isc_database_info items=3e",
        "isc_start_multiple",
        "isc_dsql_allocate_statement",
        std::string("isc_dsql_prepare dialect=3 sql=") + kDeleteStaleLogins + "\\x0d\\x0a",
        "isc_dsql_execute",
        "isc_commit_retaining",
        "isc_commit_transaction",
        "isc_dsql_free_statement",
        "isc_detach_database",
        "isc_service_start spb=" + Hex("\x08" + name + std::string("\x6c\x00\x02\x00\x00", 5)),
        "isc_service_detach",
    };
    EXPECT_EQ(Log(), expected);
}

TEST_F(StandinTest, AFailedCallBringsTheLibrarysTextWithoutItsFinalFullStop) {
    // Both entry points are named at once, so one setting serves both rounds of the loop.
    Set("USUWANIE_STANDIN_FAIL", "isc_attach_database,isc_service_attach");
    Set("USUWANIE_STANDIN_MESSAGE", "Your user name and password are not defined.");
    TIBDatabase baza(nullptr);
    baza.SetLoginPrompt(false);
    baza.Params().Add("user_name=SYSDBA");
    baza.Params().Add("password=zle");
    baza.SetDatabaseName("C:\\Bazy\\firma.fdb");
    TIBConfigService service(nullptr);
    service.SetLoginPrompt(false);
    // Round 0 attaches the database and round 1 the service; both must report the refusal through
    // the same exception type, with the same text and code.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0) {
                baza.Open();
            } else {
                service.SetActive(true);
            }
            ADD_FAILURE() << "the refused call passed";
        } catch (const EIBInterBaseError& e) {
            EXPECT_EQ(e.Message(), "Your user name and password are not defined");
            EXPECT_EQ(e.SQLCode(), -902);
        }
    }
    // A refused attachment must leave neither component marked as open.
    EXPECT_FALSE(baza.Connected());
    EXPECT_FALSE(service.Active());
}

}  // namespace
