#include <gtest/gtest.h>

#include <ibase.h>
#include <iberror.h>

#include <string>
#include <vector>

#include "ConnectionLoss.h"
#include "IBErrors.h"

namespace {

struct StatusCase {
    const char* name;
    std::vector<ISC_STATUS> status;  // without the end marker
    bool lost;
};

// A string argument's slot holds a pointer; any value does for the classification.
const ISC_STATUS kText = 0x1234;

const StatusCase kCases[] = {
    {.name = "success", .status = {isc_arg_gds, 0}, .lost = false},
    {.name = "empty", .status = {}, .lost = false},
    // Seen on a cut TCP connection, on Firebird 3.0.11.
    {.name = "read_error", .status = {isc_arg_gds, isc_net_read_err}, .lost = true},
    {.name = "write_error", .status = {isc_arg_gds, isc_net_write_err}, .lost = true},
    {.name = "network_request",
     .status = {isc_arg_gds, isc_network_error, isc_arg_string, kText, isc_arg_gds, isc_net_connect_err},
     .lost = true},
    {.name = "lost_to_database", .status = {isc_arg_gds, isc_lost_db_connection}, .lost = true},
    {.name = "pipe_server", .status = {isc_arg_gds, isc_conn_lost}, .lost = true},
    // Seen on an attachment that a forced shutdown ended.
    {.name = "connection_shutdown", .status = {isc_arg_gds, isc_att_shutdown}, .lost = true},
    {.name = "server_shutdown", .status = {isc_arg_gds, isc_net_server_shutdown, isc_arg_string, kText}, .lost = true},
    {.name = "unknown_database_handle", .status = {isc_arg_gds, isc_bad_db_handle}, .lost = true},
    {.name = "unknown_transaction_handle", .status = {isc_arg_gds, isc_bad_trans_handle}, .lost = true},
    {.name = "unknown_service_handle", .status = {isc_arg_gds, isc_bad_svc_handle}, .lost = true},
    {.name = "lost_after_another_error",
     .status = {isc_arg_gds, isc_io_error, isc_arg_string, kText, isc_arg_gds, isc_net_write_err},
     .lost = true},
    // Refusals by a live server.
    {.name = "shutdown_mode_refused",
     .status = {isc_arg_gds, isc_bad_shutdown_mode, isc_arg_string, kText},
     .lost = false},
    {.name = "login_refused", .status = {isc_arg_gds, isc_login}, .lost = false},
    {.name = "deadlock", .status = {isc_arg_gds, isc_deadlock, isc_arg_gds, isc_update_conflict}, .lost = false},
    {.name = "database_shut_down_at_attach",
     .status = {isc_arg_gds, isc_shutdown, isc_arg_string, kText},
     .lost = false},
    {.name = "connect_failure_alone", .status = {isc_arg_gds, isc_net_connect_err}, .lost = false},
    // Numbers and warnings are no error codes; a counted string takes three slots, so that its
    // pointer, whatever it holds, is never read as a code.
    {.name = "lost_code_as_a_number",
     .status = {isc_arg_gds, isc_io_error, isc_arg_number, isc_net_read_err},
     .lost = false},
    {.name = "lost_code_as_a_warning",
     .status = {isc_arg_gds, isc_deadlock, isc_arg_warning, isc_net_read_err},
     .lost = false},
    {.name = "counted_string_pointer",
     .status = {isc_arg_gds, isc_io_error, isc_arg_cstring, 4, isc_arg_gds, isc_net_read_err},
     .lost = false},
    {.name = "lost_after_a_counted_string",
     .status = {isc_arg_gds, isc_io_error, isc_arg_cstring, 4, kText, isc_arg_gds, isc_net_read_err},
     .lost = true},
};

// A library without texts: the classification needs none.
ISC_LONG ISC_EXPORT NoText(ISC_SCHAR*, unsigned int, const ISC_STATUS**) { return 0; }
ISC_LONG ISC_EXPORT ConnectionSqlCode(const ISC_STATUS*) { return -902; }

class ConnectionLostTest : public testing::TestWithParam<StatusCase> {};

TEST_P(ConnectionLostTest, ClassifiesTheStatusVectorAndRaisesALossAsItsOwnType) {
    std::vector<ISC_STATUS> vector = GetParam().status;
    vector.push_back(isc_arg_end);
    ISC_STATUS_ARRAY status{};
    std::copy(vector.begin(), vector.end(), status);
    EXPECT_EQ(ConnectionLost(status), GetParam().lost);
    if (!StatusFailed(status)) return;

    FbClientApi api;
    api.fb_interpret = NoText;
    api.isc_sqlcode = ConnectionSqlCode;
    try {
        RaiseStatus(api, status);
    } catch (const EIBConnectionLost& lost) {
        EXPECT_TRUE(GetParam().lost) << "raised as a lost connection";
        EXPECT_EQ(lost.IBErrorCode(), GetParam().status[1]);
    } catch (const EIBInterBaseError& failure) {
        EXPECT_FALSE(GetParam().lost) << "raised as another failure";
        EXPECT_EQ(failure.IBErrorCode(), GetParam().status[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, ConnectionLostTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StatusCase>& p) { return std::string(p.param.name); });

// A call on an open attachment that reports the database shut down: the forced shutdown ended
// the attachment. Every loss of the connection is such an end too; a refusal is not.
TEST_P(ConnectionLostTest, AnEndedAttachmentIsALossOrTheDatabaseShutDown) {
    std::vector<ISC_STATUS> vector = GetParam().status;
    vector.push_back(isc_arg_end);
    ISC_STATUS_ARRAY status{};
    std::copy(vector.begin(), vector.end(), status);
    const bool shutDown = std::string(GetParam().name) == "database_shut_down_at_attach";
    EXPECT_EQ(AttachmentEnded(status), GetParam().lost || shutDown);
}

TEST(AttachmentEndedTest, TheShutdownAfterAnotherErrorCounts) {
    const ISC_STATUS_ARRAY status = {isc_arg_gds,  isc_io_error,   isc_arg_string, 0x1234,     isc_arg_gds,
                                     isc_shutdown, isc_arg_string, 0x1234,         isc_arg_end};
    EXPECT_TRUE(AttachmentEnded(status));
    EXPECT_FALSE(ConnectionLost(status));
    const ISC_STATUS_ARRAY asNumber = {isc_arg_gds, isc_io_error, isc_arg_number, isc_shutdown, isc_arg_end};
    EXPECT_FALSE(AttachmentEnded(asNumber));
    EXPECT_FALSE(AttachmentEnded(nullptr));
}

struct ReachCase {
    const char* name;
    std::vector<ISC_STATUS> status;
    bool unreachable;
};

class ServerUnreachableTest : public testing::TestWithParam<ReachCase> {};

TEST_P(ServerUnreachableTest, OnlyNetworkFailuresCount) {
    EXPECT_EQ(ServerUnreachable(GetParam().status), GetParam().unreachable);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ServerUnreachableTest,
    testing::Values(
        // Seen on an attach while no server listens: the request, then the refused connect.
        ReachCase{.name = "nobody_listens",
                  .status = {isc_arg_gds, isc_network_error, isc_arg_string, kText, isc_arg_gds, isc_net_connect_err,
                             isc_arg_end},
                  .unreachable = true},
        ReachCase{.name = "connect_failure_alone",
                  .status = {isc_arg_gds, isc_net_connect_err, isc_arg_end},
                  .unreachable = true},
        ReachCase{.name = "read_error", .status = {isc_arg_gds, isc_net_read_err, isc_arg_end}, .unreachable = true},
        ReachCase{.name = "server_shutdown",
                  .status = {isc_arg_gds, isc_net_server_shutdown, isc_arg_string, kText, isc_arg_end},
                  .unreachable = true},
        // Seen on a service attach to a server that was starting again.
        ReachCase{.name = "connection_rejected",
                  .status = {isc_arg_gds, isc_connect_reject, isc_arg_end},
                  .unreachable = true},
        ReachCase{.name = "login_refused", .status = {isc_arg_gds, isc_login, isc_arg_end}, .unreachable = false},
        ReachCase{
            .name = "handle_let_go", .status = {isc_arg_gds, isc_bad_svc_handle, isc_arg_end}, .unreachable = false},
        ReachCase{.name = "attachment_shut_down",
                  .status = {isc_arg_gds, isc_att_shutdown, isc_arg_end},
                  .unreachable = false},
        ReachCase{.name = "success", .status = {isc_arg_gds, 0, isc_arg_end}, .unreachable = false},
        ReachCase{.name = "empty", .status = {}, .unreachable = false}),
    [](const testing::TestParamInfo<ReachCase>& p) { return std::string(p.param.name); });

TEST(ConnectionLostTest, ANullStatusIsNoLoss) { EXPECT_FALSE(ConnectionLost(static_cast<const ISC_STATUS*>(nullptr))); }

}  // namespace
