#pragma once

#include <string>

namespace bench {

// The local server's SYSDBA password: USUWANIE_TEST_SYSDBA_PASSWORD, else the ISC_PASSWORD of
// Debian's password file. Throws std::runtime_error when neither gives one. Never print it.
std::string SysdbaPassword();

}  // namespace bench
