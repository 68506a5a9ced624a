#pragma once

#include <string>

#include "FbClientApi.h"

// The client library, loaded once on first use through the system's library search and kept
// until the program ends. Every database component calls Acquire() when it is created.
class ClientLibrary {
public:
    // The entry points of the loaded library. Loads it on the first call; throws
    // EIBClientError 1 when it cannot be loaded, or a client error naming a missing entry point.
    static const FbClientApi& Acquire();

    // Loads the library `name`, resolves every entry point and unloads it again, failing as
    // Acquire would. Acquire itself always loads the platform's client library.
    static void CheckLoadable(const std::string& name);

    // Replaces the library with another table of entry points (a test's fake) for the life of
    // the object; components created meanwhile use it.
    class Override {
    public:
        explicit Override(const FbClientApi& api) noexcept;
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        const FbClientApi* previous_;
    };
};
