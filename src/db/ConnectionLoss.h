#pragma once

#include <cstddef>
#include <vector>

#include "FbClientApi.h"

// Calls `visit(item)` for every item of a status vector up to its end marker, `item` pointing
// at the item's kind: a counted string (kind, length, pointer) takes three places, every other
// item two. An item that would run past the vector's length ends the walk.
template <class Visit>
void ForEachStatusItem(const ISC_STATUS* status, Visit visit) {
    std::size_t i = 0;
    while (i + 1 < ISC_STATUS_LENGTH && status[i] != isc_arg_end) {
        const std::size_t width = status[i] == isc_arg_cstring ? 3 : 2;
        if (i + width > ISC_STATUS_LENGTH) break;
        visit(status + i);
        i += width;
    }
}

// True when a failed call's status says that the attachment behind its handle no longer
// exists, so that nothing is left to detach, commit or roll back: the connection to the server
// broke (network errors), the server ended the attachment (a forced shutdown, a server going
// down), or the client library no longer knows the handle. Every error code of the vector is
// looked at, not only the first. A refusal by a live server is not such a loss.
// Such a failure is raised as EIBConnectionLost.
bool ConnectionLost(const ISC_STATUS* status) noexcept;

// ConnectionLost, or "database ... shutdown" (isc_shutdown) from a call on an attachment that
// was open: a forced shutdown ends the attachments to the database, and on some of them the
// next call reports the shutdown itself rather than the ended connection. For the calls that
// end a transaction or a connection only; from an attach the same code is the refusal of a
// database that is shut down.
bool AttachmentEnded(const ISC_STATUS* status) noexcept;

// True when a failed call's status says that the server could not be reached, or that the
// connection to it broke: network errors, "server is shutdown" and a connection rejected, as
// while the server restarts. Not a refusal by a live server, nor a handle that the client library let go of.
bool ServerUnreachable(const std::vector<ISC_STATUS>& status) noexcept;
