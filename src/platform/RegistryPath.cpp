#include "RegistryPath.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

bool StartsWithSoftware(const std::string& key) {
    static constexpr char kPrefix[] = "SOFTWARE\\";
    constexpr std::size_t kLength = sizeof kPrefix - 1;
    if (key.size() < kLength) return false;
    for (std::size_t i = 0; i < kLength; ++i) {
        char c = key[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kPrefix[i]) return false;
    }
    return true;
}

bool AcceptableComponent(const std::string& component) {
    // The length 2 keeps the NUL in the search set; without it the string would end after '/' and
    // a NUL would pass.
    return !component.empty() && component != "." && component != ".." &&
           component.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace

std::optional<std::vector<std::string>> RegistryKeyComponents(const std::string& key) {
    if (!StartsWithSoftware(key)) return std::nullopt;
    std::vector<std::string> components;
    std::size_t start = sizeof "SOFTWARE\\" - 1;
    while (true) {
        std::size_t end = key.find('\\', start);
        // After a trailing backslash start equals key.size(), where substr gives an empty string
        // instead of throwing, so "SOFTWARE\A\" is refused.
        std::string component = key.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!AcceptableComponent(component)) return std::nullopt;
        components.push_back(std::move(component));
        if (end == std::string::npos) return components;
        start = end + 1;
    }
}

#ifndef _WIN32

namespace {

std::optional<std::filesystem::path> HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        !*found->pw_dir)
        return std::nullopt;
    return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> UserRegistryHive() {
    // A relative XDG_CONFIG_HOME would make the settings depend on the current folder; the
    // base-directory convention says to ignore it.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::filesystem::path(config);
    std::optional<std::filesystem::path> home = HomeFolder();
    if (!home) return std::nullopt;
    return *home / ".config";
}

std::filesystem::path RegistryKeyFile(const std::filesystem::path& hive, const std::vector<std::string>& components) {
    std::filesystem::path file = hive;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) file /= components[i];
    file /= components.back() + ".reg";
    return file;
}

#endif

}  // namespace platform
