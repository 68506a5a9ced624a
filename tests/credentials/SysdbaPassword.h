#pragma once

#include <optional>
#include <string>

namespace credentials {

// Debian's record of the local server's SYSDBA password.
inline constexpr char kSysdbaPasswordFile[] = "/etc/firebird/3.0/SYSDBA.password";

// The local server's SYSDBA password for the tests and benchmarks, as scripts/sysdba-password
// gives it: USUWANIE_TEST_SYSDBA_PASSWORD, else the ISC_PASSWORD of `file`, quotes removed;
// nothing when neither gives one. Never print it.
std::optional<std::string> SysdbaPassword(const std::string& file = kSysdbaPasswordFile);

}  // namespace credentials
