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

#include "ClientLibrary.h"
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

// The client library's folder (messages, plugins, configuration) as Debian installs it.
fs::path ClientRoot() {
    if (const char* root = std::getenv("FIREBIRD"); root && *root) return root;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
        const fs::path root = entry.path() / "firebird" / "3.0";
        if (fs::exists(root / "firebird.msg", error)) return root;
    }
    return {};
}

// One relay for the whole test process, set up before the client library is loaded: the
// service manager's name, "localhost:service_mgr", carries no port, so the library is given
// a folder of its own whose configuration sends connections without a port to the relay's.
class RelayEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        relay = std::make_unique<testsupport::TcpRelay>();
        const fs::path real = ClientRoot();
        if (real.empty()) {
            problem = "the client library's folder (firebird.msg) was not found under /usr/lib";
            return;
        }
        root = fs::temp_directory_path() / ("usuwanie-client-root-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "firebird.conf")
                fs::create_symlink(entry.path(), root / entry.path().filename());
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

// Break-in points in the real client library's calls, for the cuts that must fall at an exact
// step of the run.
struct Hooks {
    const FbClientApi* real = nullptr;
    std::function<void(const std::string& buffer, bool succeeded)> afterServiceStart;
    std::function<void()> beforeExecute;
};
Hooks g_hooks;

ISC_STATUS ServiceStart(ISC_STATUS* status, isc_svc_handle* handle, isc_resv_handle* reserved, unsigned short length,
                        const ISC_SCHAR* buffer) {
    const ISC_STATUS result = g_hooks.real->isc_service_start(status, handle, reserved, length, buffer);
    if (g_hooks.afterServiceStart) g_hooks.afterServiceStart(std::string(buffer, length), !StatusFailed(status));
    return result;
}

ISC_STATUS Execute(ISC_STATUS* status, isc_tr_handle* transaction, isc_stmt_handle* statement, unsigned short version,
                   const XSQLDA* sqlda) {
    if (g_hooks.beforeExecute) g_hooks.beforeExecute();
    return g_hooks.real->isc_dsql_execute(status, transaction, statement, version, sqlda);
}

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
    void SetUp() override {
        g_hooks.real = &ClientLibrary::Acquire();
        hooked_ = *g_hooks.real;
        hooked_.isc_service_start = ServiceStart;
        hooked_.isc_dsql_execute = Execute;
        override_ = std::make_unique<ClientLibrary::Override>(hooked_);
        StartFixture::SetUp();
    }
    void TearDown() override {
        StartFixture::TearDown();
        override_.reset();
        g_hooks = Hooks{};
    }

    testsupport::TcpRelay& Relay() { return *g_environment->relay; }

    FbClientApi hooked_;
    std::unique_ptr<ClientLibrary::Override> override_;
};

TEST_P(RemovalLostConnectionTest, TheRunLeavesTheDatabaseOnlineAndTheNextOneDoesTheJob) {
    REQUIRE_SERVER();
    if (!g_environment->problem.empty()) FAIL_IN_CI_OR_SKIP(g_environment->problem);
    TestDatabase db(kLoginTable);
    PointSettingsAt("127.0.0.1/" + std::to_string(Relay().Port()) + ":" + db.FilePath());

    bool cut = false;
    switch (GetParam().point) {
        case CutPoint::AfterTheShutdown:
            g_hooks.afterServiceStart = [&](const std::string& buffer, bool succeeded) {
                if (cut || !succeeded || !IsShutdownRequest(buffer)) return;
                cut = true;
                Relay().Cut();
            };
            break;
        case CutPoint::DuringTheDelete:
            // The server gets the delete; the answer never comes back.
            g_hooks.beforeExecute = [&] {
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
    g_hooks.afterServiceStart = nullptr;
    g_hooks.beforeExecute = nullptr;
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
