#include "SharedLibrary.h"

#include "AnsiText.h"
#include "WindowsApi.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

SharedLibrary SharedLibrary::Open(const std::string& name, std::string* error) {
    SharedLibrary library;
#ifdef _WIN32
    // The current folder leaves the search (against a planted DLL); the program's folder, the
    // system folders and PATH stay.
    ::SetDllDirectoryW(L"");
    void* handle = reinterpret_cast<void*>(::LoadLibraryW(platform::WideFromUtf8(name).c_str()));
    if (!handle && error) *error = "LoadLibrary failed with error " + std::to_string(::GetLastError());
#else
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char* reason = ::dlerror();
        *error = reason ? reason : "dlopen failed";
    }
#endif
    library.handle_.reset(handle);
    if (handle) library.name_ = name;
    return library;
}

void* SharedLibrary::Symbol(const char* symbol) const noexcept {
    if (!handle_) return nullptr;
#ifdef _WIN32
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_.get()), symbol));
#else
    return ::dlsym(handle_.get(), symbol);
#endif
}

void SharedLibrary::Closer::operator()(void* handle) const noexcept {
#ifdef _WIN32
    ::FreeLibrary(static_cast<HMODULE>(handle));
#else
    ::dlclose(handle);
#endif
}
