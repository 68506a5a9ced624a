#pragma once

#include <vector>

#include "FbClientApi.h"

// True when a failed call's status says that the attachment behind its handle no longer
// exists, so that nothing is left to detach, commit or roll back: the connection to the server
// broke (network errors), the server ended the attachment (a forced shutdown, a server going
// down), or the client library no longer knows the handle. Every error code of the vector is
// looked at, not only the first. A refusal by a live server is not such a loss.
bool ConnectionLost(const ISC_STATUS* status) noexcept;
bool ConnectionLost(const std::vector<ISC_STATUS>& status) noexcept;
