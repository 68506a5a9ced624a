#include "SecureWipe.h"

#ifdef _WIN32
#include "WindowsApi.h"
#else
#include <string.h>
#endif

namespace platform {

void SecureWipe(void* data, std::size_t size) noexcept {
    if (!data || size == 0) return;
#ifdef _WIN32
    ::SecureZeroMemory(data, size);
#else
    ::explicit_bzero(data, size);
#endif
}

void SecureWipe(std::string& text) noexcept {
    // The bytes past the size may still hold a longer text that was there before.
    text.resize(text.capacity());
    SecureWipe(text.data(), text.size());
    text.clear();
}

void SecureWipe(std::wstring& text) noexcept {
    text.resize(text.capacity());
    SecureWipe(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

}  // namespace platform
