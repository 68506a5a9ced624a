#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "ClientLibrary.h"
#include "IBErrors.h"

namespace {

TEST(ClientLibraryTest, AMissingLibraryIsClientError1) {
    try {
        ClientLibrary::CheckLoadable("libusuwanie-no-such-client.so.9");
        FAIL() << "loaded a library that does not exist";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Number(), ibceLibraryNotFound);
        EXPECT_NE(e.Message().find("not found in the path"), std::string::npos) << e.Message();
    }
}

#ifndef _WIN32
TEST(ClientLibraryTest, AMissingEntryPointIsNamed) {
    // The C library loads but exports none of the client's entry points.
    try {
        ClientLibrary::CheckLoadable("libc.so.6");
        FAIL() << "libc passed for a client library";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Number(), ibceEntryPointMissing);
        EXPECT_NE(e.Message().find("isc_attach_database"), std::string::npos) << e.Message();
    }
}

// On Windows there is no installed client here: the tests beside the stand-in gds32.dll
// (tests/wine) load it through the system's search instead.
TEST(ClientLibraryTest, TheInstalledLibraryLoadsOnceWithEveryEntryPoint) {
    const FbClientApi* first = nullptr;
    try {
        first = &ClientLibrary::Acquire();
    } catch (const EIBClientError& e) {
        const char* ci = std::getenv("CI");
        if (ci && std::string_view(ci) == "true") FAIL() << "the client library is not installed: " << e.Message();
        GTEST_SKIP() << "the client library is not installed here: " << e.Message();
    }
    EXPECT_EQ(first, &ClientLibrary::Acquire());
#define USUWANIE_EXPECT_RESOLVED(name) EXPECT_NE(first->name, nullptr) << #name;
    USUWANIE_FB_ENTRY_POINTS(USUWANIE_EXPECT_RESOLVED)
#undef USUWANIE_EXPECT_RESOLVED
}
#endif

TEST(ClientLibraryTest, AnOverrideStandsInWhileItLives) {
    FbClientApi fake;
    {
        ClientLibrary::Override override(fake);
        EXPECT_EQ(&ClientLibrary::Acquire(), &fake);
    }
    try {
        EXPECT_NE(&ClientLibrary::Acquire(), &fake);
    } catch (const EIBClientError&) {
        // Without the installed library the real table cannot be had; the override is gone all the same.
    }
}

}  // namespace
