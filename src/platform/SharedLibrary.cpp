#include "SharedLibrary.h"

#include "AnsiText.h"
#include "Exception.h"
#include "ProgramPath.h"
#include "WindowsApi.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#ifdef _WIN32
namespace {

// Takes the current folder out of the DLL search, against a planted DLL; the program's folder,
// the system folders and PATH stay. Any DLL folder set does that on Windows, and the empty one
// is the documented way; Wine searches the current folder for the empty one all the same, so
// the folder set is the program's own, which is searched first anyway.
void LeaveCurrentFolderOutOfTheSearch() {
    const std::wstring path = platform::ProgramPath().wstring();
    const std::size_t slash = path.find_last_of(L"\\/");
    if (!::SetDllDirectoryW(slash == std::wstring::npos ? L"" : path.substr(0, slash).c_str())) {
        throw Exception("Cannot leave the current folder out of the DLL search (error " +
                        std::to_string(::GetLastError()) + ")");
    }
}

}  // namespace
#endif

SharedLibrary SharedLibrary::Open(const std::string& name, std::string* error) {
    SharedLibrary library;
#ifdef _WIN32
    LeaveCurrentFolderOutOfTheSearch();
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
