#include "SecureWipe.h"

namespace platform {

void SecureWipe(void* data, std::size_t size) noexcept {
    if (!data || size == 0) return;
    // Volatile stores, which the compiler must make, and a barrier that says the memory is read
    // afterwards: the same as explicit_bzero or SecureZeroMemory, without a system library.
    auto* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
#if defined(__GNUC__) || defined(__clang__)
    __asm__ __volatile__("" : : "r"(data) : "memory");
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
