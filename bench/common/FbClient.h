#pragma once

#include <string>

#include "FbClientApi.h"

namespace bench {

// The client library's entry points, loaded with a bare dlopen/dlsym and kept until the
// program ends. Throws std::runtime_error when the library or an entry point is missing.
const FbClientApi& LoadFbClient();

// Throws std::runtime_error with the client library's texts for `status` when it holds an error.
void Check(const FbClientApi& api, const ISC_STATUS* status, const std::string& what);

// A database parameter block with one user and one password item for each pair given.
std::string CredentialsBlock(unsigned char version, const std::string& password, int pairs);

}  // namespace bench
