#include "SysdbaPassword.h"

#include <cstdlib>
#include <fstream>

namespace credentials {
namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

std::optional<std::string> SysdbaPassword() {
    if (const char* fromEnv = std::getenv("USUWANIE_TEST_SYSDBA_PASSWORD"); fromEnv && *fromEnv)
        return std::string(fromEnv);
    std::ifstream file(kSysdbaPasswordFile);
    std::string line;
    const std::string key = "ISC_PASSWORD=";
    while (std::getline(file, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = Trim(line.substr(key.size()));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (!value.empty()) return value;
    }
    return std::nullopt;
}

}  // namespace credentials
