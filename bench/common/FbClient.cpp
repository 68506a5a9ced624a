#include "FbClient.h"

#include <dlfcn.h>

#include <stdexcept>

namespace bench {

const FbClientApi& LoadFbClient() {
    static FbClientApi api = [] {
        void* library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) throw std::runtime_error(std::string("cannot load libfbclient.so.2: ") + dlerror());
        FbClientApi loaded;
#define BENCH_RESOLVE(name)                                                   \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    if (!loaded.name) throw std::runtime_error("libfbclient.so.2 lacks " #name);
        USUWANIE_FB_ENTRY_POINTS(BENCH_RESOLVE)
#undef BENCH_RESOLVE
        return loaded;
    }();
    return api;
}

void Check(const FbClientApi& api, const ISC_STATUS* status, const std::string& what) {
    if (status[0] != 1 || status[1] == 0) return;
    std::string message = what + " failed:";
    char text[512];
    // fb_interpret advances this cursor by one message per call and returns 0 at the end.
    const ISC_STATUS* cursor = status;
    while (api.fb_interpret(text, sizeof text, &cursor) > 0) message += std::string(" ") + text;
    throw std::runtime_error(message);
}

std::string CredentialsBlock(unsigned char version, const std::string& password, int pairs) {
    std::string block(1, static_cast<char>(version));
    const std::string user = "SYSDBA";
    // Each item is a tag, a one-byte length and the text, so a password can have at most 255
    // bytes. Zero pairs leave just the version byte.
    for (int i = 0; i < pairs; ++i) {
        block += static_cast<char>(isc_dpb_user_name);
        block += static_cast<char>(user.size());
        block += user;
        block += static_cast<char>(isc_dpb_password);
        block += static_cast<char>(password.size());
        block += password;
    }
    return block;
}

}  // namespace bench
