// Run from a folder of its own, with no gds32.dll beside it or in the system folders, and with
// the current folder set to one that holds a gds32.dll: the library must not be found there.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AnsiText.h"
#include "ClientLibrary.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBServices.h"
#include "PlatformNames.h"
#include "ThisProcess.h"
#include "WindowsApi.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ThisProgramFolder;

const char kError1[] =
    "InterBase library gds32.dll not found in the path. Please install InterBase to use this functionality";

// Puts a copy of the other architecture's gds32.dll into a folder for the life of the object.
class PlacedLibrary {
public:
    explicit PlacedLibrary(const fs::path& folder) : file_(folder / "gds32.dll") {
        fs::create_directories(folder);
        fs::copy_file(ThisProgramFolder().parent_path() / "other-arch" / "gds32.dll", file_,
                      fs::copy_options::overwrite_existing);
    }
    ~PlacedLibrary() {
        std::error_code ignored;
        fs::remove(file_, ignored);
    }
    PlacedLibrary(const PlacedLibrary&) = delete;
    PlacedLibrary& operator=(const PlacedLibrary&) = delete;

private:
    fs::path file_;
};

// Puts a folder first on PATH for the life of the object.
class PathFirst {
public:
    explicit PathFirst(const fs::path& folder) {
        wchar_t old[32767];
        const DWORD length = ::GetEnvironmentVariableW(L"PATH", old, 32767);
        old_.assign(old, length);
        ::SetEnvironmentVariableW(L"PATH", (folder.wstring() + L";" + old_).c_str());
    }
    ~PathFirst() { ::SetEnvironmentVariableW(L"PATH", old_.c_str()); }
    PathFirst(const PathFirst&) = delete;
    PathFirst& operator=(const PathFirst&) = delete;

private:
    std::wstring old_;
};

std::string MessageOfALoad() {
    try {
        TIBDatabase database(nullptr);
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Number(), ibceLibraryNotFound);
        return e.Message();
    }
    ADD_FAILURE() << "a client library was loaded";
    return {};
}

TEST(ClientAbsentTest, TheCurrentFolderReallyHoldsAClientLibrary) {
    // Else the next tests would not show that the current folder is left out of the search.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::current_path() / "gds32.dll"))
        << std::filesystem::current_path();
}

TEST(ClientAbsentTest, EveryComponentFailsWithClientError1NamingGds32) {
    const std::string text = kError1;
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

// Error 1 and one more sentence, naming where the other architecture's library lies and which
// build of the program loads it, for each place that the program's search covers.
TEST(ClientAbsentTest, ALibraryOfTheOtherArchitectureIsNamedAfterError1) {
    const bool program64 = sizeof(void*) == 8;
    const std::string other = program64 ? "32" : "64";
    struct Case {
        const char* place;
        fs::path folder;    // where the library is put
        std::string shown;  // the folder as the message names it
        bool onPath;
    };
    std::vector<Case> cases;
    const fs::path beside = ThisProgramFolder();
    cases.push_back({"beside the program", beside, platform::Utf8FromWide(beside.wstring()), false});
    const fs::path onPath =
        fs::temp_directory_path() / ("usuwanie-path-" + std::to_string(testsupport::ThisProcessId()));
    cases.push_back({"on PATH", onPath, platform::Utf8FromWide(onPath.wstring()), true});
    if (program64) {
        // The 32-bit system folder, which a 64-bit program's search never covers.
        wchar_t wow64[MAX_PATH];
        const UINT length = ::GetSystemWow64DirectoryW(wow64, MAX_PATH);
        ASSERT_GT(length, 0u) << "no SysWOW64 in this Wine prefix";
        cases.push_back({"in SysWOW64", fs::path(std::wstring(wow64, length)),
                         platform::Utf8FromWide(std::wstring(wow64, length)), false});
    }
    // A 32-bit program looks at the 64-bit System32 only on a 64-bit Windows; the 32-bit
    // Wine prefix of these tests has none.
    for (const Case& c : cases) {
        PlacedLibrary placed(c.folder);
        std::unique_ptr<PathFirst> path;
        if (c.onPath) path = std::make_unique<PathFirst>(c.folder);
        EXPECT_EQ(MessageOfALoad(), std::string(kError1) + ". W folderze " + c.shown + " jest " + other +
                                        "-bitowa biblioteka gds32.dll: proszę użyć " + other +
                                        "-bitowej wersji programu")
            << c.place;
    }
    std::error_code ignored;
    fs::remove(onPath, ignored);
    // Gone again: error 1 alone.
    EXPECT_EQ(MessageOfALoad(), kError1);
}

TEST(ClientAbsentTest, ALibraryWithoutAnEntryPointIsRefusedNamingIt) {
    const fs::path folder = ThisProgramFolder();
    ASSERT_FALSE(folder.empty());
    const fs::path broken = folder.parent_path() / "standin-broken" / "gds32.dll";
    ASSERT_TRUE(fs::exists(broken)) << broken;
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
