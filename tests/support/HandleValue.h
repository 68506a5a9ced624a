#pragma once
// A Firebird handle (ibase.h's FB_API_HANDLE) is a 32-bit number on 64-bit systems and a
// pointer on 32-bit Windows: these convert between a handle and its value. Without ibase.h or
// anything of the project's, so that the fake client and the relay library (built on its own, with
// MinGW) both take them.
#include <cstdint>
#include <type_traits>

namespace testsupport {

template <typename Handle>
Handle HandleFrom(std::uintptr_t value) noexcept {
    if constexpr (std::is_pointer_v<Handle>)
        return reinterpret_cast<Handle>(value);
    else
        return static_cast<Handle>(value);
}

template <typename Handle>
std::uintptr_t HandleValue(Handle handle) noexcept {
    if constexpr (std::is_pointer_v<Handle>)
        return reinterpret_cast<std::uintptr_t>(handle);
    else
        return static_cast<std::uintptr_t>(handle);
}

}  // namespace testsupport
