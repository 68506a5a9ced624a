// START over the recording fake of the client library: the exact calls of a run, and what each
// failure point leaves behind.

#include <gtest/gtest.h>

#include <ibase.h>
#include <iberror.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeClient.h"
#include "LockProbe.h"
#include "LoginTable.h"
#include "MachineLock.h"
#include "StartFixture.h"
#include "TestBytes.h"
#include "ThisProcess.h"

namespace {

using namespace procedure_test;

using testsupport::ThisProcessId;

// The database file name that the fake's server gives: one of this process's own, since a run
// holds a machine-wide lock named after it and the cases run in processes side by side.
const std::string kFileName = "/data/x-" + std::to_string(ThisProcessId()) + ".fdb";
// The settings' location, which names another lock of a run: of this process's own too.
const std::string kLocation = "dbhost:/srv/firma-" + std::to_string(ThisProcessId()) + ".fdb";

// The start buffer of a properties request on kFileName.
std::string StartBuffer(int tag, std::initializer_list<int> value) {
    return Bytes({0x08, 0x6A, static_cast<int>(kFileName.size()), 0}) + kFileName + Bytes({tag}) + Bytes(value);
}

// The calls of a run that succeeds, from the first attach to the service detach.
const std::vector<std::string> kSuccessfulRun = {
    "isc_attach_database", "isc_database_info",    "isc_database_info",           "isc_database_info",
    "isc_service_attach",  "isc_service_start",    "isc_detach_database",         "isc_attach_database",
    "isc_database_info",   "isc_start_multiple",   "isc_dsql_allocate_statement", "isc_dsql_prepare",
    "isc_dsql_execute",    "isc_commit_retaining", "isc_commit_transaction",      "isc_dsql_free_statement",
    "isc_detach_database", "isc_service_start",    "isc_service_detach"};

class RemovalCallOrderTest : public StartFixture {
protected:
    void SetUp() override {
        fake_.SetInfoAnswer(isc_info_db_id, fake::FakeClient::DatabaseIdAnswer(kFileName, "dbhost"));
        StartFixture::SetUp();
        PointSettingsAt(kLocation);
    }

    void Start(const std::string& password = "sekret") { StartFixture::Start(password); }

    // Breaks every connection of the fake once: right after the first call of `afterFunction`
    // (none when null), or while the success box shows with `atSuccessBox`. `then` runs right
    // after the break; lost_ tells whether it came.
    void LoseConnectionOnce(const char* afterFunction, bool atSuccessBox, std::function<void()> then = {}) {
        const auto lose = [this, then] {
            if (lost_) return;
            lost_ = true;
            fake_.LoseConnection();
            if (then) then();
        };
        if (afterFunction)
            fake_.afterCall = [afterFunction, lose](const fake::Call& call, bool) {
                if (call.function == afterFunction) lose();
            };
        if (atSuccessBox)
            app_.whileShown = [lose](const std::string& text) {
                if (text == kSuccess) lose();
            };
    }

    fake::FakeClient fake_;  // made before the window's components, which keep its table
    bool lost_ = false;
};

TEST_F(RemovalCallOrderTest, SuccessfulRunMakesExactlyTheseCalls) {
    std::size_t callsAtSuccessBox = 0;
    app_.whileShown = [&](const std::string&) { callsAtSuccessBox = fake_.Calls().size(); };

    Start();

    const std::vector<std::string>& expected = kSuccessfulRun;
    EXPECT_EQ(fake_.CallNames(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(callsAtSuccessBox, expected.size() - 2) << "the success box comes before the online request";

    const std::string user = Bytes({0x1C, 6}) + "SYSDBA";
    const std::string password = Bytes({0x1D, 6}) + "sekret";
    const auto attaches = fake_.CallsOf("isc_attach_database");
    ASSERT_EQ(attaches.size(), 2u);
    EXPECT_EQ(attaches[0].text, kLocation);
    EXPECT_EQ(attaches[0].bytes, Bytes({0x01}) + user + password);
    // The second connection sets the two lines again: one item of each, not four.
    EXPECT_EQ(attaches[1].bytes, Bytes({0x01}) + user + password);

    const auto service = fake_.CallsOf("isc_service_attach");
    ASSERT_EQ(service.size(), 1u);
    // The local service manager: Windows' client hands the bare name to the running server.
#ifdef _WIN32
    EXPECT_EQ(service[0].text, "service_mgr");
#else
    EXPECT_EQ(service[0].text, "localhost:service_mgr");
#endif
    EXPECT_EQ(service[0].bytes, Bytes({0x02, 0x02}) + user + password);

    const auto starts = fake_.CallsOf("isc_service_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].bytes, StartBuffer(0x07, {0, 0, 0, 0}));
    EXPECT_EQ(starts[1].bytes, StartBuffer(0x6C, {0x00, 0x02, 0, 0}));

    EXPECT_EQ(fake_.CallsOf("isc_dsql_prepare").at(0).text, std::string(testsupport::kDeleteStaleLogins) + "\r\n");
    EXPECT_TRUE(fake_.Attachments().empty());
    EXPECT_TRUE(fake_.Services().empty());
}

// A password that the block cannot carry is refused before the client library is called; the
// next run's block is that run's own, so the right password works at once.
struct RefusedPassword {
    const char* name;
    std::string password;
};

class RemovalRefusedPasswordTest : public RemovalCallOrderTest,
                                   public ::testing::WithParamInterface<RefusedPassword> {};

TEST_P(RemovalRefusedPasswordTest, TheNextRunWithTheRightPasswordSucceeds) {
    Start(GetParam().password);

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
    EXPECT_TRUE(app_.exceptions.empty());
    EXPECT_TRUE(fake_.CallsOf("isc_attach_database").empty()) << "the refused block reached the library";

    app_.boxes.clear();
    fake_.ClearCalls();
    Start("sekret");

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(fake_.CallNames(), kSuccessfulRun);
    const std::string credentials = Bytes({0x1C, 6}) + "SYSDBA" + Bytes({0x1D, 6}) + "sekret";
    for (const fake::Call& attach : fake_.CallsOf("isc_attach_database"))
        EXPECT_EQ(attach.bytes, Bytes({0x01}) + credentials);
    EXPECT_EQ(fake_.CallsOf("isc_service_attach").at(0).bytes, Bytes({0x02, 0x02}) + credentials);
    EXPECT_EQ(window_->Baza->Params().Count(), 2);
    EXPECT_EQ(window_->ConfigService->Params().Count(), 2);
}

const RefusedPassword kRefusedPasswords[] = {
    {.name = "LongerThanAnItemHolds", .password = std::string(256, 'p')},
#ifdef _WIN32
    // Code page 1250 has Polish letters but no CJK ones.
    {.name = "OutsideTheCodePage", .password = "has\u0142o\u65e5"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Passwords, RemovalRefusedPasswordTest, ::testing::ValuesIn(kRefusedPasswords),
                         [](const ::testing::TestParamInfo<RefusedPassword>& row) {
                             return std::string(row.param.name);
                         });

// Runs in one window never add up: every run sends the same blocks as the first.
TEST_F(RemovalCallOrderTest, FiveThousandRunsSendTheSameBlocks) {
    Start();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    const std::string database = fake_.CallsOf("isc_attach_database").at(1).bytes;
    const std::string service = fake_.CallsOf("isc_service_attach").at(0).bytes;

    int failed = 0;
    for (int run = 2; run <= 5000; ++run) {
        app_.boxes.clear();
        fake_.ClearCalls();
        Start();
        const auto attaches = fake_.CallsOf("isc_attach_database");
        const auto services = fake_.CallsOf("isc_service_attach");
        if (BoxTexts() != std::vector<std::string>{kSuccess} || attaches.size() != 2 || services.size() != 1 ||
            attaches[0].bytes != database || attaches[1].bytes != database || services[0].bytes != service) {
            ADD_FAILURE() << "run " << run << " differs from the first";
            if (++failed == 3) break;
        }
    }
    EXPECT_EQ(window_->Baza->Params().Count(), 2);
    EXPECT_EQ(window_->ConfigService->Params().Count(), 2);
}

// One call of the run fails; what the user sees and what is left open.
struct FailurePoint {
    const char* name;
    const char* function;
    int occurrence;
    std::vector<std::string> boxes;
    bool bazaConnected;
    bool transactionActive;
    // Whether the online request went out over a live service attachment.
    bool onlineOverLiveHandle;
    // A failed detach leaves the library's attachment as it was: the fake still holds it.
    bool serviceLeftInLibrary = false;
};

class RemovalFailureTest : public RemovalCallOrderTest, public ::testing::WithParamInterface<FailurePoint> {};

TEST_P(RemovalFailureTest, EndsWithTheFailureMessageAndTheDatabaseOnline) {
    const FailurePoint& point = GetParam();
    fake_.Fail(point.function, {"refused"}, -902, point.occurrence);

    Start();

    EXPECT_EQ(BoxTexts(), point.boxes);
    EXPECT_TRUE(app_.exceptions.empty());
    EXPECT_EQ(window_->Baza->Connected(), point.bazaConnected);
    EXPECT_EQ(window_->Transaction->Active(), point.transactionActive);
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_EQ(!fake_.Services().empty(), point.serviceLeftInLibrary);

    const auto starts = fake_.CallsOf("isc_service_start");
    ASSERT_FALSE(starts.empty()) << "no online request";
    const fake::Call& online = starts.back();
    EXPECT_EQ(online.bytes.substr(online.bytes.size() - 5), std::string(Bytes{0x6C, 0x00, 0x02, 0, 0}));
    EXPECT_EQ(online.handle != 0, point.onlineOverLiveHandle);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RemovalFailureTest,
                         ::testing::Values(FailurePoint{.name = "WrongPassword",
                                                        .function = "isc_attach_database",
                                                        .occurrence = 1,
                                                        .boxes = {kFailure},
                                                        .bazaConnected = false,
                                                        .transactionActive = false,
                                                        .onlineOverLiveHandle = false},
                                           FailurePoint{.name = "InfoRead",
                                                        .function = "isc_database_info",
                                                        .occurrence = 2,
                                                        .boxes = {kFailure},
                                                        .bazaConnected = true,
                                                        .transactionActive = false,
                                                        .onlineOverLiveHandle = false},
                                           FailurePoint{.name = "ServiceAttach",
                                                        .function = "isc_service_attach",
                                                        .occurrence = 1,
                                                        .boxes = {kFailure},
                                                        .bazaConnected = true,
                                                        .transactionActive = false,
                                                        .onlineOverLiveHandle = false},
                                           FailurePoint{.name = "ShutdownRefused",
                                                        .function = "isc_service_start",
                                                        .occurrence = 1,
                                                        .boxes = {kFailure},
                                                        .bazaConnected = true,
                                                        .transactionActive = false,
                                                        .onlineOverLiveHandle = true},
                                           FailurePoint{.name = "ReconnectRefused",
                                                        .function = "isc_attach_database",
                                                        .occurrence = 2,
                                                        .boxes = {kFailure},
                                                        .bazaConnected = false,
                                                        .transactionActive = false,
                                                        .onlineOverLiveHandle = true},
                                           FailurePoint{.name = "StatementFails",
                                                        .function = "isc_dsql_execute",
                                                        .occurrence = 1,
                                                        .boxes = {kFailure},
                                                        .bazaConnected = true,
                                                        .transactionActive = true,
                                                        .onlineOverLiveHandle = true},
                                           FailurePoint{.name = "CommitFails",
                                                        .function = "isc_commit_retaining",
                                                        .occurrence = 1,
                                                        .boxes = {kFailure},
                                                        .bazaConnected = true,
                                                        .transactionActive = true,
                                                        .onlineOverLiveHandle = true},
                                           FailurePoint{.name = "LastCloseFails",
                                                        .function = "isc_detach_database",
                                                        .occurrence = 2,
                                                        .boxes = {kFailure},
                                                        .bazaConnected = true,
                                                        .transactionActive = false,
                                                        .onlineOverLiveHandle = true},
                                           FailurePoint{.name = "OnlineFailsAfterSuccess",
                                                        .function = "isc_service_start",
                                                        .occurrence = 2,
                                                        .boxes = {kSuccess, kFailure},
                                                        .bazaConnected = false,
                                                        .transactionActive = false,
                                                        .onlineOverLiveHandle = true},
                                           FailurePoint{.name = "DetachFailsAfterSuccess",
                                                        .function = "isc_service_detach",
                                                        .occurrence = 1,
                                                        .boxes = {kSuccess, kFailure},
                                                        .bazaConnected = false,
                                                        .transactionActive = false,
                                                        .onlineOverLiveHandle = true,
                                                        .serviceLeftInLibrary = true}),
                         [](const ::testing::TestParamInfo<FailurePoint>& row) { return std::string(row.param.name); });

TEST_F(RemovalCallOrderTest, ADatabaseLeftShutDownIsBroughtOnlineOverTheSameAttachment) {
    // The server refuses to shut down a database that is shut down already.
    fake_.FailWith("isc_service_start", {isc_bad_shutdown_mode});

    Start();

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
    EXPECT_TRUE(app_.exceptions.empty());
    const auto names = fake_.CallNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"isc_service_start", "isc_service_start", "isc_service_detach"}));
    const auto attach = fake_.CallsOf("isc_service_attach");
    ASSERT_EQ(attach.size(), 1u);
    const auto starts = fake_.CallsOf("isc_service_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].bytes, StartBuffer(0x07, {0, 0, 0, 0}));
    EXPECT_EQ(starts[1].bytes, StartBuffer(0x6C, {0x00, 0x02, 0, 0}));
    const FB_API_HANDLE service = fake_.CallsOf("isc_service_detach").at(0).handle;
    EXPECT_NE(fake::HandleValue(service), 0u);
    EXPECT_EQ(starts[0].handle, service);
    EXPECT_EQ(starts[1].handle, service) << "the online request went over another attachment";
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_TRUE(fake_.Services().empty());

    // The next run starts detached and runs normally.
    fake_.ClearCalls();
    app_.boxes.clear();
    Start();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(fake_.CallNames()[0], "isc_detach_database") << "the left connection is closed first";
}

// Where a run loses every connection, as a server restart would.
struct LossPoint {
    const char* name;
    const char* afterFunction;  // the connection breaks right after the first call of this
    bool atSuccessBox;          // … or while the success box shows
    std::vector<std::string> boxes;
};

class RemovalLossTest : public RemovalCallOrderTest, public ::testing::WithParamInterface<LossPoint> {};

TEST_P(RemovalLossTest, TheRunEndsWithoutTheExceptionDisplayAndTheNextRunSucceeds) {
    const LossPoint& point = GetParam();
    LoseConnectionOnce(point.afterFunction, point.atSuccessBox);

    Start();

    ASSERT_TRUE(lost_);
    EXPECT_EQ(BoxTexts(), point.boxes);
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_FALSE(window_->Transaction->Active());
    EXPECT_TRUE(fake_.Services().empty()) << "the lost service attachment is still held";
    EXPECT_TRUE(fake_.Transactions().empty()) << "the lost transaction is still held";

    fake_.afterCall = nullptr;
    app_.whileShown = nullptr;
    app_.boxes.clear();
    fake_.ClearCalls();
    Start();

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_TRUE(app_.exceptions.empty());
    std::vector<std::string> names = fake_.CallNames();
    // A connection left open by the failed run is closed first; its calls go to the library,
    // which lets go of what the cut left behind.
    while (!names.empty() && names.front() != "isc_attach_database") names.erase(names.begin());
    EXPECT_EQ(names, kSuccessfulRun);
    EXPECT_TRUE(fake_.Attachments().empty());
    EXPECT_TRUE(fake_.Transactions().empty());
    EXPECT_TRUE(fake_.Statements().empty());
    EXPECT_TRUE(fake_.Services().empty());
    EXPECT_TRUE(fake_.LostHandles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Points, RemovalLossTest,
    ::testing::Values(
        // The reconnection gets through; so does the online request, over a new attachment.
        LossPoint{.name = "AfterTheShutdown",
                  .afterFunction = "isc_service_start",
                  .atSuccessBox = false,
                  .boxes = {kSuccess}},
        LossPoint{
            .name = "DuringTheDelete", .afterFunction = "isc_dsql_prepare", .atSuccessBox = false, .boxes = {kFailure}},
        LossPoint{
            .name = "WhileTheSuccessBoxShows", .afterFunction = nullptr, .atSuccessBox = true, .boxes = {kSuccess}}),
    [](const ::testing::TestParamInfo<LossPoint>& row) { return std::string(row.param.name); });

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The calls of a run up to its success box, and up to a delete that fails.
const std::vector<std::string> kThroughTheSuccessBox(kSuccessfulRun.begin(), kSuccessfulRun.end() - 2);
const std::vector<std::string> kThroughTheDelete(kSuccessfulRun.begin(), kSuccessfulRun.begin() + 13);

// The online request's service connection is gone: the component attaches anew, once, and asks
// again; whatever fails then is the run's failure as before.
struct OnlineRetry {
    const char* name;
    const char* loseAfter;  // the connection breaks right after the first call of this, or
                            // while the success box shows when null
    const char* thenFails;  // a call after the loss that fails, with `code`; none when null
    ISC_STATUS code;
    std::vector<std::string> calls;
    std::vector<std::string> boxes;
};

class RemovalOnlineRetryTest : public RemovalCallOrderTest, public ::testing::WithParamInterface<OnlineRetry> {};

TEST_P(RemovalOnlineRetryTest, AttachesAnewWithTheSameBlockAndAsksOnceMore) {
    const OnlineRetry& row = GetParam();
    LoseConnectionOnce(row.loseAfter, row.loseAfter == nullptr, [&] {
        if (row.thenFails) fake_.FailWith(row.thenFails, {row.code});
    });

    Start();

    ASSERT_TRUE(lost_);
    EXPECT_EQ(fake_.CallNames(), row.calls);
    EXPECT_EQ(BoxTexts(), row.boxes);
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();

    const auto attaches = fake_.CallsOf("isc_service_attach");
    ASSERT_EQ(attaches.size(), 2u);
    EXPECT_EQ(attaches[1].text, attaches[0].text);
    EXPECT_EQ(attaches[1].bytes, attaches[0].bytes) << "the same credentials, no more lines";
    EXPECT_EQ(window_->ConfigService->Params().Count(), 2);
    const auto starts = fake_.CallsOf("isc_service_start");
    const std::string online = StartBuffer(0x6C, {0x00, 0x02, 0, 0});
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[starts.size() - 2].bytes, online);
    EXPECT_EQ(starts.back().bytes, online);
    EXPECT_NE(starts.back().handle, starts[starts.size() - 2].handle) << "asked again over the lost attachment";
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_TRUE(fake_.Services().empty()) << "a service attachment is still held";
}

INSTANTIATE_TEST_SUITE_P(
    Losses, RemovalOnlineRetryTest,
    ::testing::Values(
        OnlineRetry{
            .name = "WhileTheSuccessBoxShows",
            .loseAfter = nullptr,
            .thenFails = nullptr,
            .code = 0,
            .calls = Join(kThroughTheSuccessBox, {"isc_service_start", "isc_service_detach", "isc_service_attach",
                                                  "isc_service_start", "isc_service_detach"}),
            .boxes = {kSuccess}},
        // The sequence failed: the failure handling detaches the new attachment.
        OnlineRetry{.name = "DuringTheDelete",
                    .loseAfter = "isc_dsql_prepare",
                    .thenFails = nullptr,
                    .code = 0,
                    .calls = Join(kThroughTheDelete,
                                  {"isc_service_start", "isc_service_detach", "isc_service_attach", "isc_service_start",
                                   "isc_rollback_retaining", "isc_rollback_transaction", "isc_service_detach"}),
                    .boxes = {kFailure}},
        OnlineRetry{
            .name = "SecondRequestRefused",
            .loseAfter = nullptr,
            .thenFails = "isc_service_start",
            .code = isc_bad_shutdown_mode,
            .calls = Join(kThroughTheSuccessBox, {"isc_service_start", "isc_service_detach", "isc_service_attach",
                                                  "isc_service_start", "isc_service_detach"}),
            .boxes = {kSuccess, kFailure}},
        // Only one more request: the new attachment's loss ends the run.
        OnlineRetry{
            .name = "SecondRequestLost",
            .loseAfter = nullptr,
            .thenFails = "isc_service_start",
            .code = isc_net_write_err,
            .calls = Join(kThroughTheSuccessBox, {"isc_service_start", "isc_service_detach", "isc_service_attach",
                                                  "isc_service_start", "isc_service_detach"}),
            .boxes = {kSuccess, kFailure}}),
    [](const ::testing::TestParamInfo<OnlineRetry>& row) { return std::string(row.param.name); });

TEST_F(RemovalCallOrderTest, OnlineRequestIsNotSentAgainWhenTheNewAttachIsRefused) {
    app_.whileShown = [&](const std::string& text) {
        if (text != kSuccess) return;
        fake_.LoseConnection();
        fake_.FailWith("isc_service_attach", {isc_login});
    };

    Start();

    EXPECT_EQ(fake_.CallNames(),
              Join(kThroughTheSuccessBox, {"isc_service_start", "isc_service_detach", "isc_service_attach"}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kSuccess, kFailure}));
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(window_->ConfigService->Active());
}

// The shutdown request lost its connection, so the library let go of the attachment: whether or
// not the server shut the database down, the online step attaches anew first and asks once.
TEST_F(RemovalCallOrderTest, ShutdownLostWithItsConnectionIsFollowedByOnlineOverANewAttachment) {
    fake_.FailWith("isc_service_start", {isc_net_read_err}, 1);

    Start();

    const std::vector<std::string> names = fake_.CallNames();
    const auto shutdown = std::find(names.begin(), names.end(), "isc_service_start");
    ASSERT_NE(shutdown, names.end());
    EXPECT_EQ(std::vector<std::string>(shutdown, names.end()),
              (std::vector<std::string>{"isc_service_start", "isc_service_detach", "isc_service_attach",
                                        "isc_service_start", "isc_service_detach"}));
    const auto attaches = fake_.CallsOf("isc_service_attach");
    ASSERT_EQ(attaches.size(), 2u);
    EXPECT_EQ(attaches[1].bytes, attaches[0].bytes) << "the same credentials, no more lines";
    EXPECT_EQ(window_->ConfigService->Params().Count(), 2);
    const auto starts = fake_.CallsOf("isc_service_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].bytes, StartBuffer(0x6C, {0x00, 0x02, 0, 0}));
    EXPECT_NE(starts[1].handle, starts[0].handle);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure});
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_TRUE(fake_.Services().empty());
}

// The service attachment is lost while the success box shows, and the server cannot be reached
// for a while, as while it restarts: the online step attaches again after growing pauses until
// the server answers, or gives up once the run's wait has passed.
struct ServerDown {
    const char* name;
    std::vector<std::vector<ISC_STATUS>> attaches;  // the failures of the next attaches, in order
    bool downForGood;                               // every attach fails as the last one listed
    int attachesAfterTheLoss;                       // at least, when down for good
    std::vector<std::string> boxes;
};

class RemovalServerDownTest : public RemovalCallOrderTest, public ::testing::WithParamInterface<ServerDown> {};

TEST_P(RemovalServerDownTest, TheOnlineRequestWaitsForTheServer) {
    const ServerDown& row = GetParam();
    window_->ServerRestartWait = std::chrono::milliseconds(row.downForGood ? 400 : 15000);
    std::size_t failuresLeft = row.attaches.size();
    app_.whileShown = [&](const std::string& text) {
        if (text != kSuccess) return;
        fake_.LoseConnection();
        for (const auto& codes : row.attaches) fake_.FailWith("isc_service_attach", codes);
    };
    fake_.afterCall = [&](const fake::Call& call, bool succeeded) {
        if (call.function != "isc_service_attach" || succeeded || !row.downForGood) return;
        if (--failuresLeft == 0) {
            failuresLeft = 1;
            fake_.FailWith("isc_service_attach", row.attaches.back());
        }
    };
    const auto before = std::chrono::steady_clock::now();

    Start();

    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(BoxTexts(), row.boxes);
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_TRUE(fake_.Services().empty());
    const auto attaches = fake_.CallsOf("isc_service_attach");
    const int afterTheLoss = static_cast<int>(attaches.size()) - 1;
    for (const fake::Call& attach : attaches) EXPECT_EQ(attach.bytes, attaches[0].bytes);
    if (row.downForGood) {
        EXPECT_GE(afterTheLoss, row.attachesAfterTheLoss);
        EXPECT_GE(took, std::chrono::milliseconds(400)) << "gave up before the wait had passed";
        EXPECT_LT(took, std::chrono::milliseconds(400 + 2000)) << "went on long after the wait";
    } else {
        EXPECT_EQ(afterTheLoss, row.attachesAfterTheLoss);
    }
    // The online request went over the lost attachment, then at most once more, over the first
    // attachment that the server admitted.
    const auto starts = fake_.CallsOf("isc_service_start");
    const bool reached = row.boxes == std::vector<std::string>{kSuccess};
    ASSERT_EQ(starts.size(), reached ? 3u : 2u);
    if (reached) {
        EXPECT_EQ(starts.back().bytes, StartBuffer(0x6C, {0x00, 0x02, 0, 0}));
    }
}

const std::vector<ISC_STATUS> kRefused = {isc_network_error, isc_net_connect_err};

INSTANTIATE_TEST_SUITE_P(Restarts, RemovalServerDownTest,
                         ::testing::Values(
                             // Pauses of 50, 100 and 200 ms before the fourth attach gets through.
                             ServerDown{.name = "BackAfterThreeTries",
                                        .attaches = {kRefused, kRefused, kRefused},
                                        .downForGood = false,
                                        .attachesAfterTheLoss = 4,
                                        .boxes = {kSuccess}},
                             ServerDown{.name = "ConnectionBrokenInTheAttach",
                                        .attaches = {{isc_net_read_err}},
                                        .downForGood = false,
                                        .attachesAfterTheLoss = 2,
                                        .boxes = {kSuccess}},
                             ServerDown{.name = "ServerShuttingDown",
                                        .attaches = {{isc_net_server_shutdown}, kRefused},
                                        .downForGood = false,
                                        .attachesAfterTheLoss = 3,
                                        .boxes = {kSuccess}},
                             ServerDown{.name = "ServerStillStarting",
                                        .attaches = {kRefused, {isc_connect_reject}},
                                        .downForGood = false,
                                        .attachesAfterTheLoss = 3,
                                        .boxes = {kSuccess}},
                             // A live server's refusal ends the waiting at once.
                             ServerDown{.name = "RefusedOnceBack",
                                        .attaches = {kRefused, {isc_login}},
                                        .downForGood = false,
                                        .attachesAfterTheLoss = 2,
                                        .boxes = {kSuccess, kFailure}},
                             ServerDown{.name = "GivesUpAfterTheWait",
                                        .attaches = {kRefused},
                                        .downForGood = true,
                                        .attachesAfterTheLoss = 4,
                                        .boxes = {kSuccess, kFailure}}),
                         [](const ::testing::TestParamInfo<ServerDown>& row) { return std::string(row.param.name); });

// Another copy of the program holds the database's lock in a thread of its own (a named mutex
// is the holding thread's) until the object goes.
class OtherCopy {
public:
    explicit OtherCopy(const std::string& fileName)
        : thread_([this, fileName] {
              platform::MachineLock lock;
              const bool held = lock.TryAcquire(fileName);
              {
                  std::unique_lock<std::mutex> guard(mutex_);
                  state_ = held ? State::Holding : State::Refused;
              }
              changed_.notify_all();
              std::unique_lock<std::mutex> guard(mutex_);
              changed_.wait(guard, [this] { return state_ == State::Leaving; });
          }) {
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait(guard, [this] { return state_ != State::Starting; });
    }
    ~OtherCopy() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            state_ = State::Leaving;
        }
        changed_.notify_all();
        thread_.join();
    }
    bool Holds() {
        std::lock_guard<std::mutex> guard(mutex_);
        return state_ == State::Holding;
    }

private:
    enum class State { Starting, Holding, Refused, Leaving };
    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Starting;
    std::thread thread_;
};

// The locks that a run holds: of the settings' location, and of the database's file name.
const std::string kLocationLock = "location " + kLocation;
const std::string kDatabaseLock = "file " + kFileName;

// Whether another copy could take both locks of the run now.
bool LockFree() {
    return testsupport::FreeForAnotherThread(kDatabaseLock) && testsupport::FreeForAnotherThread(kLocationLock);
}

// Another copy whose settings name the same database otherwise: this one learns which database
// it is, then lets go of it.
TEST_F(RemovalCallOrderTest, ASecondCopyLeavesTheDatabaseToTheRunInProgress) {
    {
        OtherCopy other(kDatabaseLock);
        ASSERT_TRUE(other.Holds());

        Start();

        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kAnotherRun});
        EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
        // It learns which database the settings name, then lets go of it: no request reaches the
        // service manager.
        EXPECT_EQ(fake_.CallNames(),
                  (std::vector<std::string>{"isc_attach_database", "isc_database_info", "isc_database_info",
                                            "isc_database_info", "isc_detach_database"}));
        EXPECT_FALSE(window_->Baza->Connected());
        EXPECT_FALSE(window_->ConfigService->Active());
        EXPECT_EQ(window_->ConfigService->Params().Count(), 0);
        EXPECT_TRUE(fake_.Attachments().empty());
    }

    // Once the other copy is done, START does the job.
    fake_.ClearCalls();
    app_.boxes.clear();
    Start();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(fake_.CallNames(), kSuccessfulRun);
}

// Another copy with the same settings: this one does not even connect.
TEST_F(RemovalCallOrderTest, ASecondCopyWithTheSameSettingsTouchesNothing) {
    {
        OtherCopy other(kLocationLock);
        ASSERT_TRUE(other.Holds());

        Start();

        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kAnotherRun});
        EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
        EXPECT_TRUE(fake_.Calls().empty()) << ::testing::PrintToString(fake_.CallNames());
        EXPECT_EQ(window_->Baza->Params().Count(), 0);
        EXPECT_EQ(window_->ConfigService->Params().Count(), 0);
    }
    app_.boxes.clear();
    Start();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
}

struct OtherLock {
    const char* name;
    std::string lock;
};

class RemovalOtherLockTest : public RemovalCallOrderTest, public ::testing::WithParamInterface<OtherLock> {};

TEST_P(RemovalOtherLockTest, IsNoHindrance) {
    OtherCopy other(GetParam().lock);
    ASSERT_TRUE(other.Holds());

    Start();

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
}

INSTANTIATE_TEST_SUITE_P(
    Locks, RemovalOtherLockTest,
    ::testing::Values(OtherLock{.name = "AnotherDatabase",
                                .lock = "file /data/another-" + std::to_string(ThisProcessId()) + ".fdb"},
                      OtherLock{.name = "AnotherLocation", .lock = "location otherhost:/srv/firma.fdb"},
                      // The two kinds of name never meet.
                      OtherLock{.name = "TheFileNameAsALocation", .lock = "location " + kFileName},
                      OtherLock{.name = "TheLocationAsAFileName", .lock = "file " + kLocation}),
    [](const ::testing::TestParamInfo<OtherLock>& row) { return std::string(row.param.name); });

// The lock is held from before the shutdown request until the online request has been sent,
// and free once the run ends, however it ends.
struct LockSpan {
    const char* name;
    const char* failing;  // a call that fails, none when null
    int occurrence;
    std::vector<std::string> boxes;
};

class RemovalLockSpanTest : public RemovalCallOrderTest, public ::testing::WithParamInterface<LockSpan> {};

TEST_P(RemovalLockSpanTest, HeldFromTheShutdownToTheOnlineRequest) {
    const LockSpan& row = GetParam();
    if (row.failing) fake_.FailWith(row.failing, {isc_net_write_err}, row.occurrence);
    std::vector<bool> freeAtServiceCalls;
    fake_.afterCall = [&](const fake::Call& call, bool) {
        // Every attach and request; the detach of the failure handling may come after.
        if (call.function == "isc_service_attach" || call.function == "isc_service_start")
            freeAtServiceCalls.push_back(LockFree());
    };
    bool freeAtTheSuccessBox = true;
    app_.whileShown = [&](const std::string& text) {
        if (text == kSuccess) freeAtTheSuccessBox = LockFree();
    };

    Start();

    EXPECT_EQ(BoxTexts(), row.boxes);
    ASSERT_FALSE(freeAtServiceCalls.empty());
    for (std::size_t i = 0; i < freeAtServiceCalls.size(); ++i)
        EXPECT_FALSE(freeAtServiceCalls[i]) << "free at service call " << i;
    if (row.boxes.front() == kSuccess) {
        EXPECT_FALSE(freeAtTheSuccessBox);
    }
    EXPECT_TRUE(LockFree()) << "still held after the run";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RemovalLockSpanTest,
    ::testing::Values(
        LockSpan{.name = "Success", .failing = nullptr, .occurrence = 0, .boxes = {kSuccess}},
        LockSpan{.name = "ShutdownRefused", .failing = "isc_service_start", .occurrence = 1, .boxes = {kFailure}},
        LockSpan{.name = "DeleteLost", .failing = "isc_dsql_execute", .occurrence = 1, .boxes = {kFailure}},
        LockSpan{.name = "OnlineLost", .failing = "isc_service_start", .occurrence = 2, .boxes = {kSuccess}}),
    [](const ::testing::TestParamInfo<LockSpan>& row) { return std::string(row.param.name); });

// A forced shutdown from elsewhere ended the run's connection during the delete: the calls of
// the failure handling on it report "database ... shutdown", which ends the attachment as a
// lost connection does; the run ends with the failure message, not the exception display.
struct EndedByShutdown {
    const char* name;
    const char* function;
    int occurrence;
    std::vector<std::string> boxes;
};

class RemovalEndedByShutdownTest : public RemovalCallOrderTest,
                                   public ::testing::WithParamInterface<EndedByShutdown> {};

TEST_P(RemovalEndedByShutdownTest, EndsWithoutTheExceptionDisplay) {
    const EndedByShutdown& row = GetParam();
    if (std::string(row.function) == "isc_rollback_retaining") fake_.FailWith("isc_dsql_execute", {isc_att_shutdown});
    fake_.FailWith(row.function, {isc_shutdown}, row.occurrence);

    Start();

    EXPECT_EQ(BoxTexts(), row.boxes);
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(window_->Transaction->Active());
    EXPECT_FALSE(window_->ConfigService->Active());

    app_.boxes.clear();
    Start();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RemovalEndedByShutdownTest,
    ::testing::Values(
        EndedByShutdown{.name = "Rollback", .function = "isc_rollback_retaining", .occurrence = 1, .boxes = {kFailure}},
        // The work was committed before the close.
        EndedByShutdown{.name = "LastClose", .function = "isc_detach_database", .occurrence = 2, .boxes = {kSuccess}}),
    [](const ::testing::TestParamInfo<EndedByShutdown>& row) { return std::string(row.param.name); });

// Failures of the online step that are not a lost attachment of this run: no new attach. Each
// run follows a successful one, so that the component holds credentials that would attach.
struct NoRetry {
    const char* name;
    const char* function;
    int occurrence;
    ISC_STATUS code;
    int serviceAttaches;
    std::vector<std::string> boxes;
};

class RemovalNoRetryTest : public RemovalCallOrderTest, public ::testing::WithParamInterface<NoRetry> {};

TEST_P(RemovalNoRetryTest, TheOnlineRequestGoesOnce) {
    const NoRetry& row = GetParam();
    Start();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    app_.boxes.clear();
    fake_.ClearCalls();
    fake_.FailWith(row.function, {row.code}, row.occurrence);

    Start();

    EXPECT_EQ(fake_.CallsOf("isc_service_attach").size(), static_cast<std::size_t>(row.serviceAttaches));
    const auto starts = fake_.CallsOf("isc_service_start");
    ASSERT_FALSE(starts.empty());
    // The online item ends the buffer; a run that never read the file name sends none.
    const std::string online = Bytes{0x6C, 0x00, 0x02, 0, 0};
    EXPECT_EQ(
        std::count_if(starts.begin(), starts.end(), [&](const fake::Call& c) { return c.bytes.ends_with(online); }), 1);
    EXPECT_EQ(BoxTexts(), row.boxes);
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(window_->ConfigService->Active());
    EXPECT_TRUE(fake_.Services().empty());
}

INSTANTIATE_TEST_SUITE_P(Failures, RemovalNoRetryTest,
                         ::testing::Values(
                             // Never attached: the request fails for the empty handle, which also reads as lost.
                             NoRetry{.name = "WrongPassword",
                                     .function = "isc_attach_database",
                                     .occurrence = 1,
                                     .code = isc_login,
                                     .serviceAttaches = 0,
                                     .boxes = {kFailure}},
                             NoRetry{.name = "ServerUnreachable",
                                     .function = "isc_attach_database",
                                     .occurrence = 1,
                                     .code = isc_network_error,
                                     .serviceAttaches = 0,
                                     .boxes = {kFailure}},
                             NoRetry{.name = "ServiceManagerRefusesTheLogin",
                                     .function = "isc_service_attach",
                                     .occurrence = 1,
                                     .code = isc_login,
                                     .serviceAttaches = 1,
                                     .boxes = {kFailure}},
                             NoRetry{.name = "ServiceManagerUnreachable",
                                     .function = "isc_service_attach",
                                     .occurrence = 1,
                                     .code = isc_network_error,
                                     .serviceAttaches = 1,
                                     .boxes = {kFailure}},
                             // A live server's refusal.
                             NoRetry{.name = "OnlineRefused",
                                     .function = "isc_service_start",
                                     .occurrence = 2,
                                     .code = isc_bad_shutdown_mode,
                                     .serviceAttaches = 1,
                                     .boxes = {kSuccess, kFailure}}),
                         [](const ::testing::TestParamInfo<NoRetry>& row) { return std::string(row.param.name); });

TEST_F(RemovalCallOrderTest, UncommittedDeletionIsRolledBackAndKeptActive) {
    fake_.Fail("isc_commit_retaining", {"deadlock"});

    Start();

    const auto names = fake_.CallNames();
    const auto rollback = std::find(names.begin(), names.end(), "isc_rollback_retaining");
    ASSERT_NE(rollback, names.end());
    EXPECT_GT(rollback - names.begin(),
              std::find(names.rbegin(), names.rend(), "isc_service_start").base() - names.begin() - 1)
        << "the rollback comes after the online request";
    EXPECT_TRUE(window_->Transaction->Active());
}

TEST_F(RemovalCallOrderTest, FailureInsideTheFailureHandlingReachesTheExceptionDisplay) {
    fake_.Fail("isc_dsql_execute", {"no such table"});
    fake_.Fail("isc_rollback_retaining", {"connection lost"});

    Start();

    EXPECT_TRUE(app_.boxes.empty()) << "the failure message is not shown";
    EXPECT_EQ(app_.exceptions, std::vector<std::string>{"connection lost"});
}

TEST_F(RemovalCallOrderTest, PasswordNeverAppearsInWhatTheUserSees) {
    fake_.Fail("isc_service_attach", {"sekret-leak"});  // a library text, never shown

    Start("sekret");

    for (const auto& box : app_.boxes) EXPECT_EQ(box.text.find("sekret"), std::string::npos) << box.text;
    EXPECT_TRUE(app_.exceptions.empty());
}

TEST_F(RemovalCallOrderTest, RunAfterAFailedOneClosesTheLeftConnectionFirst) {
    fake_.Fail("isc_dsql_execute", {"no such table"});
    Start();
    ASSERT_TRUE(window_->Baza->Connected());
    fake_.ClearCalls();
    app_.boxes.clear();

    Start();

    const auto names = fake_.CallNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "isc_commit_transaction") << "the left transaction is ended by the close";
    EXPECT_EQ(names[2], "isc_detach_database");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(window_->Baza->Params().Count(), 2);
    EXPECT_EQ(window_->ConfigService->Params().Count(), 2);
}

}  // namespace
