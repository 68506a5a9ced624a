#include "ClientLibrary.h"

#include <string_view>

#include "IBErrors.h"
#include "OtherArchitecture.h"
#include "PlatformNames.h"
#include "SharedLibrary.h"

namespace {

const FbClientApi* g_override = nullptr;

struct LoadedLibrary {
    SharedLibrary library;
    FbClientApi api;
};

LoadedLibrary Load(const std::string& libraryName) {
    LoadedLibrary loaded;
    loaded.library = SharedLibrary::Open(libraryName);
    if (!loaded.library) {
        // A library that is there but built for the other architecture cannot be loaded either:
        // the message then says which build of the program to use.
        const auto other = platform::FindOtherArchitectureLibrary(libraryName);
        throw EIBClientError(ibceLibraryNotFound, other ? OtherArchitectureHint(libraryName, *other) : std::string());
    }
#define USUWANIE_FB_RESOLVE(name) loaded.api.name = reinterpret_cast<decltype(&::name)>(loaded.library.Symbol(#name));
    USUWANIE_FB_ENTRY_POINTS(USUWANIE_FB_RESOLVE)
#undef USUWANIE_FB_RESOLVE
    // fb_interpret stays the first choice; an old client's gds32.dll has only isc_interprete.
    if (!loaded.api.fb_interpret)
        loaded.api.isc_interprete = reinterpret_cast<IscInterprete>(loaded.library.Symbol("isc_interprete"));
#define USUWANIE_FB_REQUIRE(name)                                                                      \
    if (!loaded.api.name && !(#name == std::string_view("fb_interpret") && loaded.api.isc_interprete)) \
        throw EIBClientError(ibceEntryPointMissing, #name);
    USUWANIE_FB_ENTRY_POINTS(USUWANIE_FB_REQUIRE)
#undef USUWANIE_FB_REQUIRE
    return loaded;
}

}  // namespace

const FbClientApi& ClientLibrary::Acquire() {
    if (g_override) return *g_override;
    // Loaded at the first successful call; a failed load is tried again by the next component
    // that is created. Never freed: a component destroyed while the program exits still calls
    // into it, whatever the order in which static objects go.
    static LoadedLibrary* loaded = nullptr;
    if (!loaded) loaded = new LoadedLibrary(Load(platform::kClientLibraryName));
    return loaded->api;
}

ClientLibrary::Override::Override(const FbClientApi& api) noexcept : previous_(g_override) { g_override = &api; }

ClientLibrary::Override::~Override() { g_override = previous_; }

void ClientLibrary::CheckLoadable(const std::string& name) { Load(name); }
