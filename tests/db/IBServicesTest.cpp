#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <ibase.h>
#include <iberror.h>

#include "ExpectClientError.h"
#include "FakeClient.h"
#include "IBErrors.h"
#include "IBServices.h"
#include "PlatformNames.h"
#include "TestBytes.h"

namespace {

using Names = std::vector<std::string>;

const std::string kFile = "/var/lib/firebird/3.0/data/x.fdb";

class ServiceTest : public testing::Test {
protected:
    // The settings of one run, as the removal procedure makes them.
    void RunSettings(const std::string& password) {
        // The Params lines below are appended, so calling this twice leaves two user names and two
        // passwords. It must be called while detached, because an attached service refuses new
        // lines.
        service_.SetServerName("dbhost");
        service_.SetLoginPrompt(false);
        service_.Params().Add("user_name=SYSDBA");
        service_.Params().Add("password=" + password);
        service_.SetDatabaseName(kFile);
    }
    // Returns the single logged call. EXPECT lets the function go on after a mismatch, and ASSERT
    // is not usable where a value is returned, so an empty log yields a blank Call instead of
    // reading front() of an empty container.
    fake::Call OnlyCall() {
        EXPECT_EQ(fake_.Calls().size(), 1u);
        return fake_.Calls().empty() ? fake::Call{} : fake_.Calls().front();
    }

    // Built before service_ and destroyed after it, so the detach made by the component's
    // destructor still reaches the fake.
    fake::FakeClient fake_;
    TIBConfigService service_{nullptr};
};

TEST_F(ServiceTest, StartsDetachedWithTheDefinitionsSettings) {
    EXPECT_FALSE(service_.Active());
    EXPECT_EQ(service_.Protocol(), Local);
    EXPECT_TRUE(service_.LoginPrompt());
    EXPECT_EQ(service_.ServerName(), "");
    EXPECT_EQ(service_.TraceFlags(), 0u);
}

TEST_F(ServiceTest, TraceFlagsAreAPlainStoreThatCallsNothing) {
    service_.SetTraceFlags(1u << tfService | 1u << tfError);
    EXPECT_EQ(service_.TraceFlags(), 1u << tfService | 1u << tfError);
    EXPECT_TRUE(fake_.Calls().empty());
}

// The service manager's name for each protocol, on the server "dbhost". The program keeps
// Local, whatever the server name.
struct ProtocolCase {
    const char* name;
    TProtocol protocol;
    std::string manager;
};

class ServiceProtocolTest : public testing::TestWithParam<ProtocolCase> {};

TEST_P(ServiceProtocolTest, TheProtocolNamesTheServiceManager) {
    fake::FakeClient fake;
    TIBConfigService service(nullptr);
    service.SetServerName("dbhost");
    service.SetProtocol(GetParam().protocol);
    EXPECT_EQ(service.Protocol(), GetParam().protocol);
    EXPECT_EQ(service.ServiceManagerName(), GetParam().manager);
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, ServiceProtocolTest,
    testing::Values(ProtocolCase{.name = "TCP", .protocol = TCP, .manager = "dbhost:service_mgr"},
                    ProtocolCase{.name = "SPX", .protocol = SPX, .manager = "dbhost@service_mgr"},
                    ProtocolCase{.name = "NamedPipe", .protocol = NamedPipe, .manager = "\\\\dbhost\\service_mgr"},
                    ProtocolCase{.name = "Local", .protocol = Local, .manager = platform::kLocalServiceManager}),
    [](const testing::TestParamInfo<ProtocolCase>& p) { return std::string(p.param.name); });

TEST_F(ServiceTest, AnotherProtocolIsRefusedWhileAttachedAndTheSameOneTaken) {
    service_.SetLoginPrompt(false);
    service_.SetActive(true);
    service_.SetProtocol(Local);
    ExpectClientError(ibceServiceActive, [&] { service_.SetProtocol(TCP); });
    EXPECT_EQ(service_.Protocol(), Local);
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_service_attach"}));
}

// With no Params lines the block is just its two leading bytes, and it must still be sent with its
// length of 2.
TEST_F(ServiceTest, AFreshComponentAttachesToTheLocalManagerWithTheBareBlock) {
    service_.SetLoginPrompt(false);
    service_.SetActive(true);
    EXPECT_TRUE(service_.Active());
    const fake::Call call = OnlyCall();
    EXPECT_EQ(call.function, "isc_service_attach");
    EXPECT_EQ(call.text, platform::kLocalServiceManager);
    EXPECT_EQ(call.textLength, static_cast<long>(std::string(platform::kLocalServiceManager).size()));
    EXPECT_EQ(call.bytes, std::string(Bytes{0x02, 0x02}));
    EXPECT_EQ(call.bytesLength, 2);
}

TEST_F(ServiceTest, WithLoginPromptTheAttachIsCancelledBeforeTheLibrary) {
    ExpectClientError(ibceOperationCancelled, [&] { service_.SetActive(true); });
    EXPECT_FALSE(service_.Active());
    EXPECT_TRUE(fake_.Calls().empty());
}

// The server name "dbhost" is set, yet the attach goes to the local manager. The password "a=b="
// shows that a line is split at its first equals sign and the rest is kept whole.
TEST_F(ServiceTest, TheRunsLinesBecomeTheBlockAndTheServerNameTakesNoPart) {
    RunSettings("a=b=");
    service_.SetActive(true);
    const fake::Call call = OnlyCall();
    EXPECT_EQ(call.text, platform::kLocalServiceManager);
    EXPECT_EQ(call.bytes, std::string(Bytes{0x02, 0x02}.Item(0x1C, "SYSDBA").Item(0x1D, "a=b=")));
}

// Repeated names are neither merged nor replaced, and an empty value still makes an item instead
// of being skipped.
TEST_F(ServiceTest, TwoPasswordLinesGiveTwoItemsInOrderAndAnEmptyPasswordIsSent) {
    service_.SetLoginPrompt(false);
    service_.Params().Add("password=first");
    service_.Params().Add("password=");
    service_.SetActive(true);
    EXPECT_EQ(OnlyCall().bytes, std::string(Bytes{0x02, 0x02}.Item(0x1D, "first").Item(0x1D, "")));
}

// Both directions are no-ops when the state already matches; a second attach would otherwise
// overwrite the handle of the first.
TEST_F(ServiceTest, SettingActiveToItsCurrentValueDoesNothing) {
    service_.SetActive(false);
    EXPECT_TRUE(fake_.Calls().empty());
    service_.SetLoginPrompt(false);
    service_.SetActive(true);
    service_.SetActive(true);
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_service_attach"}));
}

TEST_F(ServiceTest, WhileAttachedOnlyTheSameServerNameAndNoLineIsTaken) {
    RunSettings("pw");
    service_.SetActive(true);
    fake_.ClearCalls();
    // The current name is accepted, but "DBHOST" is not: the comparison is case-sensitive, and a
    // refused name leaves the old one in place.
    service_.SetServerName("dbhost");
    ExpectClientError(ibceServiceActive, [&] { service_.SetServerName("DBHOST"); });
    EXPECT_EQ(service_.ServerName(), "dbhost");
    ExpectClientError(ibceServiceActive, [&] { service_.Params().Add("user_name=SYSDBA"); });
    EXPECT_EQ(service_.Params().Count(), 2);
    // The database name and the login prompt may change while attached: the name is read at each
    // request and the prompt matters only when attaching.
    service_.SetDatabaseName("/other.fdb");
    EXPECT_EQ(service_.DatabaseName(), "/other.fdb");
    service_.SetLoginPrompt(true);
    EXPECT_TRUE(fake_.Calls().empty());
    EXPECT_TRUE(service_.Active());
}

TEST_F(ServiceTest, DetachSendsTheHandleAndEndsAttached) {
    RunSettings("pw");
    service_.SetActive(true);
    // The handle is taken from the fake's set of live services, since it has to be compared after
    // the component has let go of it.
    const FB_API_HANDLE handle = *fake_.Services().begin();
    fake_.ClearCalls();
    service_.SetActive(false);
    EXPECT_EQ(OnlyCall().function, "isc_service_detach");
    EXPECT_EQ(OnlyCall().handle, handle);
    EXPECT_FALSE(service_.Active());
    EXPECT_TRUE(fake_.Services().empty());
}

// Any detach failure ends the attached state, though an ordinary one is still raised. This differs
// from TIBDatabase, which keeps its handle so that Close can be tried again.
TEST_F(ServiceTest, AFailedDetachStillEndsAttached) {
    RunSettings("pw");
    service_.SetActive(true);
    fake_.Fail("isc_service_detach", {"connection lost"});
    EXPECT_THROW(service_.SetActive(false), EIBInterBaseError);
    EXPECT_FALSE(service_.Active());
}

TEST_F(ServiceTest, AFailedAttachLeavesItDetached) {
    RunSettings("wrong");
    fake_.Fail("isc_service_attach", {"Your user name and password are not defined."}, -902);
    try {
        service_.SetActive(true);
        FAIL() << "attached";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(), "Your user name and password are not defined");
    }
    EXPECT_FALSE(service_.Active());
}

// Marks a table row as an online request. The lowest int is used because small values, -1
// included, occur as real modes in the table.
constexpr int kOnline = std::numeric_limits<int>::min();

// One request and the exact buffer it must produce.
struct StartCase {
    const char* name;
    std::string databaseName;
    int mode;  // kOnline: the online request
    std::int32_t wait;
    Bytes expected;
};

// The common start of a request with a name: 0x08, the item 0x6A, a two-byte length with the low
// byte first, then the name. A length of 300 is 0x012C and so gives 0x2C, 0x01.
Bytes WithName(const std::string& name) {
    return Bytes{0x08, 0x6A, static_cast<int>(name.size() & 0xFF), static_cast<int>(name.size() >> 8)}.Add(name);
}

class StartBufferTest : public ServiceTest, public testing::WithParamInterface<StartCase> {};

TEST_P(StartBufferTest, IsSentByteForByteOverTheHandle) {
    RunSettings("pw");
    // Replaces the name that RunSettings has just set, so each row uses its own, including the
    // empty one.
    service_.SetDatabaseName(GetParam().databaseName);
    service_.SetActive(true);
    const FB_API_HANDLE handle = *fake_.Services().begin();
    fake_.ClearCalls();
    if (GetParam().mode == kOnline)
        service_.RequestOnline();
    else
        service_.RequestShutdown(GetParam().mode, GetParam().wait);
    const fake::Call call = OnlyCall();
    EXPECT_EQ(call.function, "isc_service_start");
    EXPECT_EQ(call.handle, handle);
    EXPECT_TRUE(call.nullPointer);
    EXPECT_EQ(call.bytes, GetParam().expected.str());
    EXPECT_EQ(call.bytesLength, static_cast<long>(GetParam().expected.str().size()));
    EXPECT_TRUE(service_.Active());
}

INSTANTIATE_TEST_SUITE_P(Requests, StartBufferTest,
                         testing::Values(StartCase{.name = "forced_shutdown",
                                                   .databaseName = kFile,
                                                   .mode = 0,
                                                   .wait = 0,
                                                   .expected = WithName(kFile).Add({0x07, 0, 0, 0, 0})},
                                         StartCase{.name = "online",
                                                   .databaseName = kFile,
                                                   .mode = kOnline,
                                                   .wait = 0,
                                                   .expected = WithName(kFile).Add({0x6C, 0x00, 0x02, 0x00, 0x00})},
                                         StartCase{.name = "shutdown_without_name",
                                                   .databaseName = "",
                                                   .mode = 0,
                                                   .wait = 0,
                                                   .expected = Bytes{0x08, 0x07, 0, 0, 0, 0}},
                                         StartCase{.name = "online_without_name",
                                                   .databaseName = "",
                                                   .mode = kOnline,
                                                   .wait = 0,
                                                   .expected = Bytes{0x08, 0x6C, 0x00, 0x02, 0x00, 0x00}},
                                         StartCase{.name = "deny_new_transactions",
                                                   .databaseName = "a",
                                                   .mode = 1,
                                                   .wait = 0,
                                                   .expected = WithName("a").Add({0x0A, 0, 0, 0, 0})},
                                         StartCase{.name = "deny_new_attachments",
                                                   .databaseName = "a",
                                                   .mode = 2,
                                                   .wait = 0,
                                                   .expected = WithName("a").Add({0x09, 0, 0, 0, 0})},
                                         StartCase{.name = "any_other_mode",
                                                   .databaseName = "a",
                                                   .mode = 7,
                                                   .wait = 0,
                                                   .expected = WithName("a").Add({0x09, 0, 0, 0, 0})},
                                         StartCase{.name = "negative_mode",
                                                   .databaseName = "a",
                                                   .mode = -1,
                                                   .wait = 0,
                                                   .expected = WithName("a").Add({0x09, 0, 0, 0, 0})},
                                         StartCase{.name = "wait_low_byte_first",
                                                   .databaseName = "a",
                                                   .mode = 0,
                                                   .wait = 300,
                                                   .expected = WithName("a").Add({0x07, 0x2C, 0x01, 0x00, 0x00})},
                                         StartCase{.name = "negative_wait",
                                                   .databaseName = "a",
                                                   .mode = 0,
                                                   .wait = -2,
                                                   .expected = WithName("a").Add({0x07, 0xFE, 0xFF, 0xFF, 0xFF})},
                                         StartCase{
                                             .name = "name_of_300_bytes",
                                             .databaseName = std::string(300, 'n'),
                                             .mode = 0,
                                             .wait = 0,
                                             .expected = WithName(std::string(300, 'n')).Add({0x07, 0, 0, 0, 0})}),
                         [](const testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

TEST_F(ServiceTest, ARequestWhileDetachedGoesOutWithTheNullHandleAndFails) {
    RunSettings("pw");
    EXPECT_THROW(service_.RequestOnline(), EIBInterBaseError);
    EXPECT_EQ(OnlyCall().function, "isc_service_start");
    EXPECT_EQ(fake::HandleValue(OnlyCall().handle), 0u);
    EXPECT_FALSE(service_.Active());
}

TEST_F(ServiceTest, ARefusedStartKeepsTheAttachmentForTheNextRequestAndTheDetach) {
    RunSettings("pw");
    service_.SetActive(true);
    const FB_API_HANDLE handle = *fake_.Services().begin();
    fake_.ClearCalls();
    // An ordinary refusal says nothing about the connection, so the attachment must survive it.
    fake_.FailWith("isc_service_start", {isc_bad_shutdown_mode});
    try {
        service_.RequestShutdown(TIBConfigService::kForcedShutdown, 0);
        FAIL() << "the refused shutdown raised nothing";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(), "Target shutdown mode is invalid for database \"/data/x.fdb\"");
        EXPECT_EQ(e.IBErrorCode(), isc_bad_shutdown_mode);
    }
    EXPECT_TRUE(service_.Active());
    service_.RequestOnline();
    service_.SetActive(false);
    // No new attach appears between the two starts, so the online request and the detach used the
    // handle from before the refusal.
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_service_start", "isc_service_start", "isc_service_detach"}));
    for (const fake::Call& call : fake_.Calls()) EXPECT_EQ(call.handle, handle) << call.function;
    EXPECT_FALSE(service_.Active());
    EXPECT_TRUE(fake_.Services().empty());
}

// A busy manager is handled inside RequestOnline: the caller sees no exception, and the second
// start carries the same bytes over the same handle. The injected status is used up by the first
// call, which lets the second succeed.
TEST_F(ServiceTest, ARequestThatFindsTheServiceManagerBusyIsSentAgain) {
    RunSettings("pw");
    service_.SetActive(true);
    const FB_API_HANDLE handle = *fake_.Services().begin();
    fake_.ClearCalls();
    fake_.FailWith("isc_service_start", {isc_svc_in_use});
    service_.RequestOnline();
    const auto starts = fake_.CallsOf("isc_service_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].bytes, starts[0].bytes);
    EXPECT_EQ(starts[1].handle, handle);
    EXPECT_TRUE(service_.Active());
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_service_start", "isc_service_start"}));
}

// The service manager answers busy this many times in a row (more than the retries: always).
struct BusyCase {
    const char* name;
    int busyAnswers;
};

class BusyServiceTest : public ServiceTest, public testing::WithParamInterface<BusyCase> {};

TEST_P(BusyServiceTest, IsAskedAgainUntilItAnswersOrTheTriesRunOut) {
    const int busy = GetParam().busyAnswers;
    const int tries = TIBControlService::kBusyRetries + 1;
    RunSettings("pw");
    service_.SetActive(true);
    const FB_API_HANDLE handle = *fake_.Services().begin();
    fake_.ClearCalls();
    // Each failure set up fails the next call that none before it took.
    for (int answer = 1; answer <= busy; ++answer) fake_.FailWith("isc_service_start", {isc_svc_in_use});

    if (busy < tries) {
        service_.RequestOnline();
    } else {
        try {
            service_.RequestOnline();
            ADD_FAILURE() << "no failure after " << tries << " busy answers";
        } catch (const EIBInterBaseError& failure) {
            ASSERT_GE(failure.Status().size(), 2u);
            EXPECT_EQ(failure.Status()[1], isc_svc_in_use);
        }
    }

    const auto starts = fake_.CallsOf("isc_service_start");
    EXPECT_EQ(starts.size(), static_cast<std::size_t>(std::min(busy + 1, tries)));
    for (const fake::Call& start : starts) {
        EXPECT_EQ(start.bytes, starts.front().bytes);
        EXPECT_EQ(start.handle, handle);
    }
    EXPECT_TRUE(service_.Active()) << "a busy service manager's attachment is still usable";
    EXPECT_EQ(fake_.Services().count(handle), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, BusyServiceTest,
                         testing::Values(BusyCase{.name = "BusyOnce", .busyAnswers = 1},
                                         BusyCase{.name = "BusyTwentyTimes", .busyAnswers = 20},
                                         BusyCase{.name = "AlwaysBusy",
                                                  .busyAnswers = TIBControlService::kBusyRetries + 5}),
                         [](const testing::TestParamInfo<BusyCase>& row) { return std::string(row.param.name); });

// One status, or chain of statuses, that means the connection behind a request is gone.
struct LostStartCase {
    const char* name;
    std::vector<ISC_STATUS> codes;
};

class LostStartTest : public ServiceTest, public testing::WithParamInterface<LostStartCase> {};

TEST_P(LostStartTest, ReleasesTheHandleAndTheNextAttachIsANewOne) {
    RunSettings("first");
    service_.SetActive(true);
    const FB_API_HANDLE handle = *fake_.Services().begin();
    fake_.ClearCalls();
    fake_.FailWith("isc_service_start", GetParam().codes);
    EXPECT_THROW(service_.RequestShutdown(TIBConfigService::kForcedShutdown, 0), EIBInterBaseError);
    EXPECT_FALSE(service_.Active());
    // The client library's side is let go of with a detach.
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_service_start", "isc_service_detach"}));
    EXPECT_EQ(fake_.Calls().back().handle, handle);
    service_.SetActive(false);
    EXPECT_EQ(fake_.CallsOf("isc_service_detach").size(), 1u) << "a second detach";

    fake_.ClearCalls();
    RunSettings("second");
    service_.SetActive(true);
    EXPECT_TRUE(service_.Active());
    EXPECT_EQ(
        OnlyCall().bytes,
        std::string(
            Bytes{0x02, 0x02}.Item(0x1C, "SYSDBA").Item(0x1D, "first").Item(0x1C, "SYSDBA").Item(0x1D, "second")));
}

INSTANTIATE_TEST_SUITE_P(Statuses, LostStartTest,
                         testing::Values(LostStartCase{.name = "read_error", .codes = {isc_net_read_err}},
                                         LostStartCase{.name = "write_error", .codes = {isc_net_write_err}},
                                         LostStartCase{.name = "network_request",
                                                       .codes = {isc_network_error, isc_net_write_err}},
                                         LostStartCase{.name = "connection_lost", .codes = {isc_lost_db_connection}},
                                         LostStartCase{.name = "connection_shutdown", .codes = {isc_att_shutdown}}),
                         [](const testing::TestParamInfo<LostStartCase>& p) { return std::string(p.param.name); });

TEST_F(ServiceTest, OnALostConnectionTheRequestFailsAndNothingStaysHeld) {
    RunSettings("pw");
    service_.SetActive(true);
    // Cuts the connection in the fake itself instead of arming one function, so the start fails
    // and the detach that follows also runs on a dead connection.
    fake_.LoseConnection();
    fake_.ClearCalls();
    try {
        service_.RequestOnline();
        FAIL() << "the request went through a cut connection";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(), "Error reading data from the connection");
    }
    EXPECT_FALSE(service_.Active());
    EXPECT_TRUE(fake_.Services().empty()) << "the client library still holds the attachment";
    EXPECT_EQ(fake_.CallNames(), (Names{"isc_service_start", "isc_service_detach"}));
}

// On a dead connection there is nothing left to detach from the server, so the failure is not
// raised. The first half uses a cut connection, the second a new attachment whose detach reports a
// write error.
TEST_F(ServiceTest, ADetachOnALostConnectionEndsDetachedWithoutAFailure) {
    RunSettings("pw");
    service_.SetActive(true);
    fake_.LoseConnection();
    EXPECT_NO_THROW(service_.SetActive(false));
    EXPECT_FALSE(service_.Active());
    EXPECT_TRUE(fake_.Services().empty());
    // Armed before the attach but bound to the detach by name, so the attach in between is not
    // affected.
    fake_.FailWith("isc_service_detach", {isc_net_write_err});
    service_.SetActive(true);
    EXPECT_NO_THROW(service_.SetActive(false));
    EXPECT_FALSE(service_.Active());
}

TEST_F(ServiceTest, OversizedValuesAreRefusedAndNothingIsSent) {
    service_.SetLoginPrompt(false);
    // One byte more than the 255 that a one-byte length can hold.
    service_.Params().Add("password=" + std::string(256, 'p'));
    ExpectClientError(ibceParameterValueTooLong, [&] { service_.SetActive(true); });
    EXPECT_FALSE(service_.Active());
    // One more than a two-byte length can hold. The service is detached here, yet the size error
    // comes first because the buffer is built before the library is called.
    service_.SetDatabaseName(std::string(65536, 'd'));
    ExpectClientError(ibceTextTooLong, [&] { service_.RequestOnline(); });
    EXPECT_TRUE(fake_.Calls().empty());
}

TEST_F(ServiceTest, AStartBufferOver65535BytesIsRefused) {
    service_.SetLoginPrompt(false);
    service_.SetActive(true);
    fake_.ClearCalls();
    service_.SetDatabaseName(std::string(65535, 'd'));  // fits its own length, not the buffer
    ExpectClientError(ibceParameterBlockTooLong,
                      [&] { service_.RequestShutdown(TIBConfigService::kForcedShutdown, 0); });
    EXPECT_TRUE(fake_.Calls().empty());
    EXPECT_TRUE(service_.Active());
}

// The inner block destroys the service while the fake is still alive, so the detach made by the
// destructor can be seen in the log.
TEST(ServiceDestructionTest, DestroyingAnAttachedComponentDetachesIt) {
    fake::FakeClient fake;
    {
        TIBConfigService service(nullptr);
        service.SetLoginPrompt(false);
        service.SetActive(true);
    }
    EXPECT_EQ(fake.CallNames(), (Names{"isc_service_attach", "isc_service_detach"}));
    EXPECT_TRUE(fake.Services().empty());
}

// Destructors are noexcept by default, so an exception leaving this one would end the program. The
// service is destroyed inside the guarded block.
TEST(ServiceDestructionTest, AFailedDetachInTheDestructorIsSwallowed) {
    fake::FakeClient fake;
    fake.Fail("isc_service_detach", {"connection lost"});
    EXPECT_NO_THROW({
        TIBConfigService service(nullptr);
        service.SetLoginPrompt(false);
        service.SetActive(true);
    });
    // Shows that the detach was really tried, and tried once, so the silence comes from a
    // swallowed failure and not from a skipped call.
    EXPECT_EQ(fake.CallsOf("isc_service_detach").size(), 1u);
}

}  // namespace
