/*
 * Unwraps the optional password from the credentials helper, turning a missing one into an
 * exception that names both sources.
 */
#include "Sysdba.h"

#include <stdexcept>

#include "SysdbaPassword.h"

namespace bench {

std::string SysdbaPassword() {
    if (auto password = credentials::SysdbaPassword()) return *password;
    throw std::runtime_error(std::string("no SYSDBA password: set USUWANIE_TEST_SYSDBA_PASSWORD or install ") +
                             credentials::kSysdbaPasswordFile);
}

}  // namespace bench
