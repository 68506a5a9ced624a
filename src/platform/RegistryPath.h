#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Where the settings store keeps a key.
namespace platform {

// The components of a key path below "SOFTWARE\" ("SOFTWARE\TXL\ZN" gives TXL, ZN), or
// nothing for a path the store refuses: one that does not start with "SOFTWARE\" (in any
// case), or that has a component that is empty, "." or "..", or holds '/' or a NUL.
std::optional<std::vector<std::string>> RegistryKeyComponents(const std::string& key);

#ifndef _WIN32
// The folder that holds HKEY_CURRENT_USER: $XDG_CONFIG_HOME, or ~/.config when that is unset,
// empty or relative (~ is $HOME, else the user's passwd entry). Nothing when no home is known.
std::optional<std::filesystem::path> UserRegistryHive();

// The file of the key with these components: "SOFTWARE\A\B" is <hive>/A/B.reg.
std::filesystem::path RegistryKeyFile(const std::filesystem::path& hive, const std::vector<std::string>& components);
#endif

}  // namespace platform
