// START with every connection to the server going through a relay of the test's own, cut at
// three points of a run as a server restart would cut it; the run itself must leave the database
// online, and the same window's next START must do the job.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClientHooks.h"
#include "IBErrors.h"
#include "LoginRows.h"
#include "ServerFixture.h"
#include "StartFixture.h"
#include "TcpRelay.h"

namespace fs = std::filesystem;

namespace {

using namespace procedure_test;
using testsupport::TestDatabase;

std::string Password() { return testsupport::SysdbaPassword().value_or(""); }

// The client library's folder: FIREBIRD's, else Debian's.
fs::path RealClientRoot() {
    if (const char* root = std::getenv("FIREBIRD"); root && *root) return root;
    return ClientRoot();
}

// One relay for the whole test process, set up before the client library is loaded: the
// service manager's name, "localhost:service_mgr", carries no port, so the library is given
// a folder of its own whose configuration sends connections without a port to the relay's.
class RelayEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        relay = std::make_unique<testsupport::TcpRelay>();
        const fs::path real = RealClientRoot();
        if (real.empty()) {
            problem = "the client library's folder (firebird.msg) was not found under /usr/lib";
            return;
        }
        root = fs::temp_directory_path() / ("usuwanie-client-root-" + std::to_string(::getpid()));
        PrivateClientFolder(root, real, {"firebird.conf"});
        std::ofstream(root / "firebird.conf") << "RemoteServicePort = " << relay->Port() << "\n";
        ::setenv("FIREBIRD", root.c_str(), 1);
    }
    void TearDown() override {
        if (!root.empty()) fs::remove_all(root);
        relay.reset();
    }

    std::unique_ptr<testsupport::TcpRelay> relay;
    fs::path root;
    std::string problem;
};

RelayEnvironment* const g_environment =
    static_cast<RelayEnvironment*>(::testing::AddGlobalTestEnvironment(new RelayEnvironment));

bool IsShutdownRequest(const std::string& buffer) {
    // The numeric item, a tag and four bytes, ends the buffer.
    return buffer.size() >= 6 && static_cast<unsigned char>(buffer[buffer.size() - 5]) == isc_spb_prp_shutdown_db;
}

enum class CutPoint { AfterTheShutdown, DuringTheDelete, WhileTheSuccessBoxShows };

struct CutCase {
    const char* name;
    CutPoint point;
    std::vector<std::string> boxes;  // of the run that is cut
    bool rowsDeleted;                // by the run that is cut
};

class RemovalLostConnectionTest : public StartFixture, public ::testing::WithParamInterface<CutCase> {
protected:
    testsupport::TcpRelay& Relay() { return *g_environment->relay; }

    // Break-in points for the cuts that must fall at an exact step of the run.
    HookedClientLibrary client_;
    ClientHooks& hooks_ = client_.Hooks();
};

TEST_P(RemovalLostConnectionTest, TheRunLeavesTheDatabaseOnlineAndTheNextOneDoesTheJob) {
    REQUIRE_SERVER();
    if (!g_environment->problem.empty()) FAIL_IN_CI_OR_SKIP(g_environment->problem);
    TestDatabase db(kLoginTable);
    PointSettingsAt("127.0.0.1/" + std::to_string(Relay().Port()) + ":" + db.FilePath());

    bool cut = false;
    switch (GetParam().point) {
        case CutPoint::AfterTheShutdown:
            hooks_.afterServiceStart = [&](const std::string& buffer, bool succeeded) {
                if (cut || !succeeded || !IsShutdownRequest(buffer)) return;
                cut = true;
                Relay().Cut();
            };
            break;
        case CutPoint::DuringTheDelete:
            // The server gets the delete; the answer never comes back.
            hooks_.beforeExecute = [&] {
                if (cut) return;
                cut = true;
                Relay().CutAfterNextRequest();
            };
            break;
        case CutPoint::WhileTheSuccessBoxShows:
            app_.whileShown = [&](const std::string& text) {
                if (cut || text != kSuccess) return;
                cut = true;
                Relay().Cut();
            };
            break;
    }
    const int cutsBefore = Relay().Cuts();
    const int acceptedBefore = Relay().Accepted();

    Start(Password());

    ASSERT_TRUE(cut);
    EXPECT_EQ(Relay().Cuts(), cutsBefore + 1);
    EXPECT_GE(Relay().Accepted() - acceptedBefore, 4)
        << "two connections, the service manager's, and the service manager's again for the online request";
    EXPECT_EQ(BoxTexts(), GetParam().boxes);
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_FALSE(window_->Transaction->Active());
    EXPECT_FALSE(db.IsShutDown()) << "the run left the database shut down: " << db.Attributes();
    if (GetParam().rowsDeleted) {
        EXPECT_EQ(RemainingLogins(db), kRowsKept);
    }

    // The next START does the job.
    hooks_.afterServiceStart = nullptr;
    hooks_.beforeExecute = nullptr;
    app_.whileShown = nullptr;
    db.Exec("insert into WWW_USERS_LOGIN values ('stale-after-the-cut', current_timestamp - 1);");
    app_.boxes.clear();
    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(db.IsShutDown()) << db.Attributes();
    EXPECT_EQ(RemainingLogins(db), kRowsKept);
    EXPECT_FALSE(window_->Baza->Connected());
    EXPECT_FALSE(window_->ConfigService->Active());
}

INSTANTIATE_TEST_SUITE_P(
    Points, RemovalLostConnectionTest,
    ::testing::Values(
        // The reconnection and the delete go through; the online request goes over a new
        // service attachment.
        CutCase{
            .name = "AfterTheShutdown", .point = CutPoint::AfterTheShutdown, .boxes = {kSuccess}, .rowsDeleted = true},
        CutCase{
            .name = "DuringTheDelete", .point = CutPoint::DuringTheDelete, .boxes = {kFailure}, .rowsDeleted = false},
        CutCase{.name = "WhileTheSuccessBoxShows",
                .point = CutPoint::WhileTheSuccessBoxShows,
                .boxes = {kSuccess},
                .rowsDeleted = true}),
    [](const ::testing::TestParamInfo<CutCase>& row) { return std::string(row.param.name); });

}  // namespace
