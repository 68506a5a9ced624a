#include "Sysdba.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace bench {

namespace {

const char kPasswordFile[] = "/etc/firebird/3.0/SYSDBA.password";

// The value of ISC_PASSWORD in a shell-style assignment file, quotes removed.
std::string PasswordFromFile() {
    std::ifstream file(kPasswordFile);
    std::string line;
    const std::string prefix = "ISC_PASSWORD=";
    while (std::getline(file, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string value = line.substr(prefix.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::string SysdbaPassword() {
    if (const char* fromEnv = std::getenv("USUWANIE_TEST_SYSDBA_PASSWORD"); fromEnv && *fromEnv) return fromEnv;
    std::string fromFile = PasswordFromFile();
    if (fromFile.empty())
        throw std::runtime_error("no SYSDBA password: set USUWANIE_TEST_SYSDBA_PASSWORD or install " +
                                 std::string(kPasswordFile));
    return fromFile;
}

}  // namespace bench
