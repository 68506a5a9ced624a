#ifdef _WIN32

#include <cstring>
#include <vector>

#include "Registry.h"
#include "RegistryPath.h"

struct TRegistry::Impl {
    HKEY root;
    REGSAM access;
    HKEY current = nullptr;  // the open key
};

TRegistry::TRegistry(HKEY root, REGSAM access) : impl_(std::make_unique<Impl>(Impl{root, access, nullptr})) {}

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    // The same paths as the POSIX store accepts, so that both behave alike.
    if (!platform::RegistryKeyComponents(key)) return false;
    HKEY opened = nullptr;
    LONG status = canCreate ? ::RegCreateKeyExA(impl_->root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                impl_->access, nullptr, &opened, nullptr)
                            : ::RegOpenKeyExA(impl_->root, key.c_str(), 0, impl_->access, &opened);
    if (status != ERROR_SUCCESS) return false;
    impl_->current = opened;
    return true;
}

std::string TRegistry::ReadString(const std::string& name) {
    if (!impl_->current) return {};
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (::RegQueryValueExA(impl_->current, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    TRegDataType kind = RegDataType(type);
    if (kind != rdString && kind != rdExpandString) throw ERegistryException::InvalidDataType(name);

    // One spare byte, so that a string stored without its terminator still ends.
    std::vector<char> buffer(std::size_t{size} + 1, '\0');
    DWORD fetched = size;
    if (::RegQueryValueExA(impl_->current, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                           &fetched) != ERROR_SUCCESS)
        throw ERegistryException::FailedToGetData(name);
    kind = RegDataType(type);
    if (kind != rdString && kind != rdExpandString) throw ERegistryException::InvalidDataType(name);
    return std::string(buffer.data(), ::strnlen(buffer.data(), fetched));
}

void TRegistry::CloseKey() noexcept {
    if (impl_->current) {
        ::RegCloseKey(impl_->current);
        impl_->current = nullptr;
    }
}

#endif
