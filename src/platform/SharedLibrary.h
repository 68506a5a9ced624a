#pragma once

#include <memory>
#include <string>

// A shared library loaded at run time through the system's library search. Move-only; the
// library is unloaded when the object is destroyed.
class SharedLibrary {
public:
    // Loads `name`; on failure returns an empty object and puts the system's reason in `error`.
    static SharedLibrary Open(const std::string& name, std::string* error = nullptr);

    SharedLibrary() = default;
    SharedLibrary(SharedLibrary&&) noexcept = default;
    SharedLibrary& operator=(SharedLibrary&&) noexcept = default;

    explicit operator bool() const noexcept { return handle_ != nullptr; }
    const std::string& Name() const noexcept { return name_; }

    // The address of an exported symbol, or null when the library does not export it.
    void* Symbol(const char* symbol) const noexcept;

private:
    struct Closer {
        void operator()(void* handle) const noexcept;
    };
    std::unique_ptr<void, Closer> handle_;
    std::string name_;
};
