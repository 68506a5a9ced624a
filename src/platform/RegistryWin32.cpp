#ifdef _WIN32

#include <algorithm>
#include <cwchar>
#include <vector>

#include "AnsiText.h"
#include "Registry.h"
#include "RegistryPath.h"

// The W functions throughout: names and values are UTF-16 in the registry and UTF-8 in the
// program, whatever the machine's code page.

struct TRegistry::Impl {
    HKEY root;
    REGSAM access;
    HKEY current = nullptr;  // the open key
};

ERegistryException::~ERegistryException() = default;

TRegistry::TRegistry(HKEY root, REGSAM access) : impl_(std::make_unique<Impl>(Impl{root, access, nullptr})) {}

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    // The same paths as the POSIX store accepts, so that both behave alike.
    if (!platform::RegistryKeyComponents(key)) return false;
    const std::wstring path = platform::WideFromUtf8(key);
    HKEY opened = nullptr;
    LONG status = canCreate ? ::RegCreateKeyExW(impl_->root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                impl_->access, nullptr, &opened, nullptr)
                            : ::RegOpenKeyExW(impl_->root, path.c_str(), 0, impl_->access, &opened);
    if (status != ERROR_SUCCESS) return false;
    impl_->current = opened;
    return true;
}

std::string TRegistry::ReadString(const std::string& name) {
    if (!impl_->current) return {};
    const std::wstring valueName = platform::WideFromUtf8(name);
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (::RegQueryValueExW(impl_->current, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    TRegDataType kind = RegDataType(type);
    if (kind != rdString && kind != rdExpandString) throw ERegistryException::InvalidDataType(name);

    // A spare character, so that a string stored without its terminator still ends; an odd
    // size rounds up.
    std::vector<wchar_t> buffer(std::size_t{size} / sizeof(wchar_t) + 2, L'\0');
    DWORD fetched = size;
    if (::RegQueryValueExW(impl_->current, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                           &fetched) != ERROR_SUCCESS)
        throw ERegistryException::FailedToGetData(name);
    kind = RegDataType(type);
    if (kind != rdString && kind != rdExpandString) throw ERegistryException::InvalidDataType(name);
    const std::size_t characters = std::min<std::size_t>(fetched / sizeof(wchar_t), buffer.size() - 1);
    return platform::Utf8FromWide(std::wstring_view(buffer.data(), ::wcsnlen(buffer.data(), characters)));
}

void TRegistry::CloseKey() noexcept {
    if (impl_->current) {
        ::RegCloseKey(impl_->current);
        impl_->current = nullptr;
    }
}

#endif
