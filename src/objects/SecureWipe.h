#pragma once

#include <cstddef>
#include <new>
#include <string>

// Memory that held a password is overwritten before it goes back to the allocator, with writes
// that the compiler may not drop as dead stores.
namespace platform {

void SecureWipe(void* data, std::size_t size) noexcept;

// The whole buffer of `text`, its spare capacity included; `text` is empty afterwards.
void SecureWipe(std::string& text) noexcept;
void SecureWipe(std::wstring& text) noexcept;

// An allocator that wipes every block it frees: a container of secrets that grows or shrinks
// leaves no copy behind in the blocks it gave up (short strings live inside the container's
// own block).
template <typename T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() noexcept = default;
    template <typename U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept {
        SecureWipe(block, count * sizeof(T));
        ::operator delete(block);
    }

    template <typename U>
    bool operator==(const WipingAllocator<U>&) const noexcept {
        return true;
    }
};

// Wipes a text when the scope that holds it ends, however it ends.
class WipeOnExit {
public:
    explicit WipeOnExit(std::string& text) noexcept : text_(text) {}
    ~WipeOnExit() { SecureWipe(text_); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::string& text_;
};

}  // namespace platform
