#include "ConnectionLoss.h"

#include <algorithm>
#include <iterator>

#include <ibase.h>
#include <iberror.h>

static_assert(isc_network_error == 335544721L && isc_net_connect_err == 335544722L);
static_assert(isc_net_read_err == 335544726L && isc_net_write_err == 335544727L);
static_assert(isc_lost_db_connection == 335544741L && isc_conn_lost == 335544648L);
static_assert(isc_att_shutdown == 335544856L && isc_net_server_shutdown == 335544971L);
static_assert(isc_bad_db_handle == 335544324L && isc_bad_trans_handle == 335544332L);
static_assert(isc_bad_svc_handle == 335544559L);
static_assert(isc_shutdown == 335544528L && isc_connect_reject == 335544421L);

namespace {

// The connection broke: "Unable to complete network request", "Error reading data from the
// connection", "Error writing data to the connection", "connection lost to database", and the
// named-pipe transport's "Connection lost to pipe server".
constexpr ISC_STATUS kBroken[] = {
    isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost,
};

// Besides a broken connection, the attachment is gone when the server ended it ("connection
// shutdown", a forced shutdown of the database; "server is shutdown"), or when the client
// library has already let go of the handle.
constexpr ISC_STATUS kAlsoLost[] = {
    isc_att_shutdown, isc_net_server_shutdown, isc_bad_db_handle, isc_bad_trans_handle, isc_bad_svc_handle,
};

// Besides a broken connection, the server is not reached when no connection could be made,
// when it is going down, or when it rejects the connection: "connection rejected by remote
// interface" was seen from a server that takes connections while it is still starting, on a
// loaded machine.
constexpr ISC_STATUS kAlsoUnreachable[] = {
    isc_net_connect_err,
    isc_net_server_shutdown,
    isc_connect_reject,
};

template <std::size_t N>
bool In(const ISC_STATUS (&codes)[N], ISC_STATUS code) noexcept {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool IsLost(ISC_STATUS code) noexcept { return In(kBroken, code) || In(kAlsoLost, code); }
bool IsUnreachable(ISC_STATUS code) noexcept { return In(kBroken, code) || In(kAlsoUnreachable, code); }

// Whether one of the error codes of `status` is one that `matches` takes.
template <typename Match>
bool AnyCode(const ISC_STATUS* status, Match matches) noexcept {
    if (!status || status[0] != isc_arg_gds || status[1] == 0) return false;
    bool found = false;
    ForEachStatusItem(status,
                      [&](const ISC_STATUS* item) { found = found || (item[0] == isc_arg_gds && matches(item[1])); });
    return found;
}

}  // namespace

bool ConnectionLost(const ISC_STATUS* status) noexcept { return AnyCode(status, IsLost); }

bool AttachmentEnded(const ISC_STATUS* status) noexcept {
    return AnyCode(status, [](ISC_STATUS code) { return code == isc_shutdown || IsLost(code); });
}

bool ServerUnreachable(const std::vector<ISC_STATUS>& status) noexcept {
    if (status.size() < 2) return false;
    // As a terminated status array, cut to the array's length.
    ISC_STATUS_ARRAY copy{};
    std::copy_n(status.begin(), std::min<std::size_t>(status.size(), ISC_STATUS_LENGTH - 1), copy);
    return AnyCode(copy, IsUnreachable);
}
