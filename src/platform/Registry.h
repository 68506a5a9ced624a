#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Exception.h"

// The settings store: the Windows registry on Windows; on POSIX, one regedit-style text file
// per key under the user's configuration folder (see RegistryPath.h and RegFile.h).

#include "WindowsApi.h"

#ifdef _WIN32
using RegValueType = DWORD;
#else
struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = std::uint32_t;
using RegValueType = std::uint32_t;

// The one root the POSIX store knows. The numbers are those of Windows.
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});

inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr RegValueType REG_NONE = 0;
inline constexpr RegValueType REG_SZ = 1;
inline constexpr RegValueType REG_EXPAND_SZ = 2;
inline constexpr RegValueType REG_BINARY = 3;
inline constexpr RegValueType REG_DWORD = 4;
inline constexpr RegValueType REG_MULTI_SZ = 7;
inline constexpr RegValueType REG_QWORD = 11;
#endif

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

constexpr TRegDataType RegDataType(RegValueType type) noexcept {
    switch (type) {
        case REG_SZ: return rdString;
        case REG_EXPAND_SZ: return rdExpandString;
        case REG_DWORD: return rdInteger;
        case REG_BINARY: return rdBinary;
        default: return rdUnknown;
    }
}

class ERegistryException : public Exception {
public:
    using Exception::Exception;
    ~ERegistryException() override;

    static ERegistryException InvalidDataType(const std::string& name) {
        return ERegistryException("Invalid data type for '" + name + "'");
    }
    static ERegistryException FailedToGetData(const std::string& name) {
        return ERegistryException("Failed to get data for '" + name + "'");
    }
};

// A reader of one key at a time under a root. The open key is closed by CloseKey, by the next
// OpenKey, or by the destructor.
class TRegistry {
public:
    TRegistry(HKEY root, REGSAM access);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // `key` is a path relative to the root, "SOFTWARE\Vendor\Product". Returns false when the
    // key does not exist (and may not be created) or cannot be opened.
    bool OpenKey(const std::string& key, bool canCreate);

    // The string value `name` of the open key (REG_SZ or REG_EXPAND_SZ, unexpanded, up to its
    // first NUL). Empty when no key is open, the value is missing or its size is 0.
    // Throws ERegistryException for a value of another type or when the data cannot be read.
    std::string ReadString(const std::string& name);

    void CloseKey() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
