#include <gtest/gtest.h>

#include <ibase.h>
#include <iberror.h>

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
    {"success", {isc_arg_gds, 0}, false},
    {"empty", {}, false},
    // Seen on a cut TCP connection, on Firebird 3.0.11.
    {"read_error", {isc_arg_gds, isc_net_read_err}, true},
    {"write_error", {isc_arg_gds, isc_net_write_err}, true},
    {"network_request", {isc_arg_gds, isc_network_error, isc_arg_string, kText, isc_arg_gds, isc_net_connect_err}, true},
    {"lost_to_database", {isc_arg_gds, isc_lost_db_connection}, true},
    {"pipe_server", {isc_arg_gds, isc_conn_lost}, true},
    // Seen on an attachment that a forced shutdown ended.
    {"connection_shutdown", {isc_arg_gds, isc_att_shutdown}, true},
    {"server_shutdown", {isc_arg_gds, isc_net_server_shutdown, isc_arg_string, kText}, true},
    {"unknown_database_handle", {isc_arg_gds, isc_bad_db_handle}, true},
    {"unknown_transaction_handle", {isc_arg_gds, isc_bad_trans_handle}, true},
    {"unknown_service_handle", {isc_arg_gds, isc_bad_svc_handle}, true},
    {"lost_after_another_error", {isc_arg_gds, isc_io_error, isc_arg_string, kText, isc_arg_gds, isc_net_write_err}, true},
    // Refusals by a live server.
    {"shutdown_mode_refused", {isc_arg_gds, isc_bad_shutdown_mode, isc_arg_string, kText}, false},
    {"login_refused", {isc_arg_gds, isc_login}, false},
    {"deadlock", {isc_arg_gds, isc_deadlock, isc_arg_gds, isc_update_conflict}, false},
    {"database_shut_down_at_attach", {isc_arg_gds, isc_shutdown, isc_arg_string, kText}, false},
    {"connect_failure_alone", {isc_arg_gds, isc_net_connect_err}, false},
    // Numbers and warnings are no error codes; a counted string takes three slots, so that its
    // pointer, whatever it holds, is never read as a code.
    {"lost_code_as_a_number", {isc_arg_gds, isc_io_error, isc_arg_number, isc_net_read_err}, false},
    {"lost_code_as_a_warning", {isc_arg_gds, isc_deadlock, isc_arg_warning, isc_net_read_err}, false},
    {"counted_string_pointer", {isc_arg_gds, isc_io_error, isc_arg_cstring, 4, isc_arg_gds, isc_net_read_err}, false},
    {"lost_after_a_counted_string",
     {isc_arg_gds, isc_io_error, isc_arg_cstring, 4, kText, isc_arg_gds, isc_net_read_err},
     true},
};

// A library without texts: the classification needs none.
ISC_LONG NoText(ISC_SCHAR*, unsigned int, const ISC_STATUS**) { return 0; }
ISC_LONG ConnectionSqlCode(const ISC_STATUS*) { return -902; }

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

TEST(ConnectionLostTest, ANullStatusIsNoLoss) { EXPECT_FALSE(ConnectionLost(static_cast<const ISC_STATUS*>(nullptr))); }

}  // namespace
