// Run from a folder of its own, with no gds32.dll beside it or in the system folders, and with
// the current folder set to one that holds a gds32.dll: the library must not be found there.
#include <gtest/gtest.h>

#include <filesystem>

#include "ClientLibrary.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBServices.h"
#include "PlatformNames.h"
#include "WindowsApi.h"

namespace {

TEST(ClientAbsentTest, TheCurrentFolderReallyHoldsAClientLibrary) {
    // Else the next tests would not show that the current folder is left out of the search.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::current_path() / "gds32.dll"))
        << std::filesystem::current_path();
}

TEST(ClientAbsentTest, EveryComponentFailsWithClientError1NamingGds32) {
    const std::string text =
        "InterBase library gds32.dll not found in the path. Please install InterBase to use this functionality";
    EXPECT_STREQ(platform::kClientLibraryName, "gds32.dll");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0) {
                TIBDatabase database(nullptr);
            } else {
                TIBConfigService service(nullptr);
            }
            ADD_FAILURE() << "a client library was loaded";
        } catch (const EIBClientError& e) {
            EXPECT_EQ(e.Number(), ibceLibraryNotFound);
            EXPECT_EQ(e.Message(), text);
        }
    }
    // The load asked Windows for the DLL by name and nothing of it stays loaded.
    EXPECT_EQ(::GetModuleHandleW(L"gds32.dll"), nullptr);
}

TEST(ClientAbsentTest, ALibraryWithoutAnEntryPointIsRefusedNamingIt) {
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::filesystem::path broken =
        std::filesystem::path(self).parent_path().parent_path() / "standin-broken" / "gds32.dll";
    ASSERT_TRUE(std::filesystem::exists(broken)) << broken;
    struct Case {
        std::string library;
        const char* missing;
    };
    // Windows' own kernel32.dll has none of the entry points; the broken stand-in has all but
    // fb_interpret, and no isc_interprete to stand in for it.
    for (const Case& c : {Case{.library = "kernel32.dll", .missing = "isc_attach_database"},
                          Case{.library = broken.string(), .missing = "fb_interpret"}}) {
        try {
            ClientLibrary::CheckLoadable(c.library);
            ADD_FAILURE() << c.library << " passed for a client library";
        } catch (const EIBClientError& e) {
            EXPECT_EQ(e.Number(), ibceEntryPointMissing) << c.library;
            EXPECT_EQ(e.Message(), std::string("The client library gds32.dll has no entry point ") + c.missing);
        }
    }
}

}  // namespace
