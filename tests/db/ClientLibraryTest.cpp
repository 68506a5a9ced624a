#include <gtest/gtest.h>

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
#endif

TEST(ClientLibraryTest, TheInstalledLibraryLoadsOnceWithEveryEntryPoint) {
    const FbClientApi* first = nullptr;
    try {
        first = &ClientLibrary::Acquire();
    } catch (const EIBClientError& e) {
        GTEST_SKIP() << "the client library is not installed here: " << e.Message();
    }
    EXPECT_EQ(first, &ClientLibrary::Acquire());
#define USUWANIE_EXPECT_RESOLVED(name) EXPECT_NE(first->name, nullptr) << #name;
    USUWANIE_FB_ENTRY_POINTS(USUWANIE_EXPECT_RESOLVED)
#undef USUWANIE_EXPECT_RESOLVED
}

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
