/*
 * Runs TRegistry against real files in a throwaway folder and checks what it creates, refuses and
 * reads. The RegistryStore fixture points XDG_CONFIG_HOME into that folder, so the key
 * SOFTWARE\TXL\ZN of HKEY_CURRENT_USER is kept there as TXL/ZN.reg. The usual path is to write
 * that file, open the key, read the value Sciezka and compare the text or the ERegistryException
 * message; fixtures derived from RegistryStore repeat this over tables. The environment belongs to
 * the whole process, so ScopedEnv puts it back after each test, and the tests must not run in
 * parallel threads.
 */
#include "Registry.h"
#include "RegistryPath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "RegExportText.h"

namespace {

namespace fs = std::filesystem;
using regtest::kKeyLine;
using regtest::kUtf16Bom;
using regtest::Utf16Le;

// Relative to the root key that the TRegistry constructor takes. SOFTWARE gets no folder of its
// own in the store.
constexpr char kKey[] = "SOFTWARE\\TXL\\ZN";

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer that
    // getenv returned. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // Objects for the same variable may be nested: a test's locals are destroyed in reverse order
    // and before the fixture's members, so each puts back what it found.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Not copied, so the string must outlive the object; the callers here pass literals.
    const char* name_;
    // Holds nothing if the variable was unset, which differs from being set to an empty string.
    std::optional<std::string> old_;
};

unsigned ModeOf(const fs::path& path) {
    struct stat status {};
    // ASSERT_EQ would not compile here, as it needs a function that returns void. If stat fails,
    // the zeroed status gives mode 0, and the caller's comparison fails as well.
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // Drops the file type bits, so that a folder can compare equal to 0700, but keeps the set-ID
    // and sticky bits.
    return status.st_mode & 07777u;
}

// The message of the ERegistryException that `action` throws.
template <typename Action>
std::string FailureOf(Action action) {
    try {
        action();
    } catch (const ERegistryException& fault) {
        return fault.Message();
    }
    // Exceptions of unrelated types are not caught and fail the test by themselves. This text
    // matches no expected message, so a missing exception shows in the caller's comparison.
    return "(no exception)";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh folder; XDG_CONFIG_HOME points at a not yet existing "config" in it.
class RegistryStore : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, not of this list: hive_ needs
    // root_, and xdg_ needs hive_.
    RegistryStore() : root_(MakeRoot()), hive_(root_ / "config"), xdg_("XDG_CONFIG_HOME", hive_.c_str()) {}
    ~RegistryStore() override {
        // The overload with an error code is used because an exception must not leave a
        // destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path KeyFile() const { return hive_ / "TXL" / "ZN.reg"; }

    void WriteKeyFile(const std::string& text) const {
        // These folders get the default mode, so the tests for mode 0700 let OpenKey create them
        // instead.
        fs::create_directories(KeyFile().parent_path());
        // The stream is a temporary and closes at the end of this statement, so the text is
        // written out before the registry reads it.
        std::ofstream(KeyFile(), std::ios::binary | std::ios::trunc) << text;
    }

    // Uses a new TRegistry for each call. If ReadString throws, CloseKey is skipped and the
    // exception goes on to the caller.
    std::string ReadSciezka() const {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        EXPECT_TRUE(registry.OpenKey(kKey, false));
        std::string value = registry.ReadString("Sciezka");
        registry.CloseKey();
        return value;
    }

    static fs::path MakeRoot() {
        std::string pattern = (fs::temp_directory_path() / "registry-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a modifiable
        // buffer; afterwards pattern holds the real path.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return pattern;
    }

    fs::path root_;
    fs::path hive_;
    ScopedEnv xdg_;
};

TEST_F(RegistryStore, MissingKeyIsCreatedEmptyForTheOwnerOnly) {
    {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        ASSERT_TRUE(registry.OpenKey(kKey, true));
        EXPECT_EQ(registry.ReadString("Sciezka"), "");
        registry.CloseKey();
    }
    ASSERT_TRUE(fs::is_regular_file(KeyFile()));
    // A new key is a file of zero bytes, without header or key line, and counts as a key with no
    // values.
    EXPECT_EQ(fs::file_size(KeyFile()), 0u);
    EXPECT_EQ(ModeOf(hive_), 0700u);
    EXPECT_EQ(ModeOf(hive_ / "TXL"), 0700u);
    EXPECT_EQ(ModeOf(KeyFile()), 0600u);

    TRegistry again(HKEY_CURRENT_USER, KEY_READ);
    EXPECT_TRUE(again.OpenKey(kKey, false));
}

TEST_F(RegistryStore, MissingKeyIsNotOpenedWithoutCreation) {
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    EXPECT_FALSE(registry.OpenKey(kKey, false));
    // A failed open leaves no trace: not even the parent folder is made.
    EXPECT_FALSE(fs::exists(hive_));
    // With no key open, a read gives an empty string instead of throwing.
    EXPECT_EQ(registry.ReadString("Sciezka"), "");

    // A folder where the key's file should be is no key either.
    fs::create_directories(KeyFile());
    EXPECT_FALSE(registry.OpenKey(kKey, false));
    EXPECT_FALSE(registry.OpenKey(kKey, true));
}

TEST_F(RegistryStore, RefusesPathsOutsideSoftwareOrWithBadComponents) {
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    // A path must start with SOFTWARE as a whole component, go on with at least one more, and have
    // no component that is empty, is . or .., or holds a slash. Each path here breaks at least one
    // of these rules.
    for (const char* key : {"TXL\\ZN", "\\SOFTWARE\\TXL\\ZN", "SOFTWARE", "SOFTWARE\\", "SOFTWAREX\\ZN",
                            "SOFTWARE\\TXL\\\\ZN", "SOFTWARE\\TXL\\ZN\\", "SOFTWARE\\.\\ZN", "SOFTWARE\\..\\ZN",
                            "SOFTWARE\\TXL\\..", "SOFTWARE\\TXL/ZN", "SOFTWARE\\/etc"}) {
        // The create flag is set, so a path wrongly accepted would leave something on disk for the
        // checks below.
        EXPECT_FALSE(registry.OpenKey(key, true)) << key;
        EXPECT_EQ(registry.ReadString("Sciezka"), "") << key;
    }
    EXPECT_FALSE(fs::exists(hive_));
    // Looks at the whole root folder, not just hive_: SOFTWARE\..\ZN taken literally would land in
    // root_/ZN.reg, outside the hive.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 0);

    // The same object still works after the refusals, and SOFTWARE is matched in any case.
    EXPECT_TRUE(registry.OpenKey("software\\TXL\\ZN", true));
    EXPECT_TRUE(fs::is_regular_file(KeyFile()));
}

struct StringCase {
    const char* label;
    std::string file;
    std::string expected;
};

// A string ends at its first NUL: 41,00,00,00,42,00,00,00 is A, NUL, B, NUL and reads as A, while
// 61,00,62,00 has no NUL and reads as ab. Variables are not expanded, so %HOME% comes back as
// written. A missing value, an empty one and one of zero bytes all read as an empty string, the
// last even as plain hex:, a type that is refused once it holds data.
const StringCase kStringCases[] = {
    {.label = "Plain",
     .file = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\n"
             "\"Sciezka\"=\"localhost:/var/lib/firebird/3.0/data/zn.fdb\"\n",
     .expected = "localhost:/var/lib/firebird/3.0/data/zn.fdb"},
    {.label = "NameInOtherCase", .file = kKeyLine + "\"SCIEZKA\"=\"baza\"\n", .expected = "baza"},
    {.label = "ExpandStringIsNotExpanded",
     .file = kKeyLine + "\"Sciezka\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\n",
     .expected = "%HOME%"},
    {.label = "ExpandStringEndsAtItsFirstNul",
     .file = kKeyLine + "\"Sciezka\"=hex(2):41,00,00,00,42,00,00,00\n",
     .expected = "A"},
    {.label = "StringEndsAtItsFirstNul",
     .file = kKeyLine + "\"Sciezka\"=hex(1):61,00,62,00,00,00,63,00\n",
     .expected = "ab"},
    {.label = "StringWithoutTerminator", .file = kKeyLine + "\"Sciezka\"=hex(1):61,00,62,00\n", .expected = "ab"},
    {.label = "Missing", .file = kKeyLine + "\"Sciezka2\"=\"x\"\n@=\"y\"\n", .expected = ""},
    {.label = "EmptyString", .file = kKeyLine + "\"Sciezka\"=\"\"\n", .expected = ""},
    {.label = "SizeZero", .file = kKeyLine + "\"Sciezka\"=hex(2):\n", .expected = ""},
    {.label = "SizeZeroOfAnotherType", .file = kKeyLine + "\"Sciezka\"=hex:\n", .expected = ""},
    {.label = "EmptyFile", .file = "", .expected = ""},
    // Regedit's default export: UTF-16LE after a byte-order mark.
    {.label = "Utf16LeExport",
     .file =
         kUtf16Bom + Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n"
                             "\"Sciezka\"=\"localhost:/var/lib/firebird/3.0/data/zn.fdb\"\r\n\r\n"),
     .expected = "localhost:/var/lib/firebird/3.0/data/zn.fdb"},
    {.label = "Utf16LeExpandString",
     .file = kUtf16Bom + Utf16Le(kKeyLine + "\"Sciezka\"=hex(2):41,00,00,00,42,00,00,00\r\n"),
     .expected = "A"},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one from RegistryStore.
class RegistryStoreStrings : public RegistryStore, public ::testing::WithParamInterface<StringCase> {};

TEST_P(RegistryStoreStrings, ReadsSciezka) {
    WriteKeyFile(GetParam().file);
    EXPECT_EQ(ReadSciezka(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryStoreStrings, ::testing::ValuesIn(kStringCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(RegistryStore, OtherTypesAreInvalidDataType) {
    for (const char* data :
         {"dword:0000002a", "hex:01,02", "hex(7):41,00,00,00,00,00", "hex(b):01,00,00,00,00,00,00,00", "hex(0):01"}) {
        WriteKeyFile(kKeyLine + "\"Sciezka\"=" + data + "\n");
        EXPECT_EQ(FailureOf([this] { ReadSciezka(); }), "Invalid data type for 'Sciezka'") << data;
    }
    // The message gives the name as it was asked for.
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    // The file still holds the last entry of the loop, under the name Sciezka.
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(FailureOf([&registry] { registry.ReadString("SCIEZKA"); }), "Invalid data type for 'SCIEZKA'");
}

TEST_F(RegistryStore, ExistingFileIsNeverRewritten) {
    const std::string text =
        "REGEDIT4\r\n; kept as it is\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n\"Sciezka\"=\"zn.fdb\"\r\n";
    WriteKeyFile(text);
    // Differs from the 0600 of a newly created key, so a mode reset by OpenKey would show.
    fs::permissions(KeyFile(), fs::perms(0644));
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    // Must come after the write, which sets the time itself. From here on a rewrite would move the
    // modification time, even one that puts back the same text.
    ASSERT_EQ(::utimensat(AT_FDCWD, KeyFile().c_str(), old, 0), 0);

    {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        ASSERT_TRUE(registry.OpenKey(kKey, true));
        EXPECT_EQ(registry.ReadString("Sciezka"), "zn.fdb");
        // Reading a value that is absent must not add it to the file.
        EXPECT_EQ(registry.ReadString("Other"), "");
        registry.CloseKey();
        ASSERT_TRUE(registry.OpenKey(kKey, true));
    }

    EXPECT_EQ(ReadFile(KeyFile()), text);
    struct stat status {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &status), 0);
    // old[1] is the modification time; old[0] is the access time, which reading may change.
    EXPECT_EQ(status.st_mtim.tv_sec, old[1].tv_sec);
    EXPECT_EQ(status.st_mtim.tv_nsec, old[1].tv_nsec);
    EXPECT_EQ(status.st_mode & 07777u, 0644u);
}

TEST_F(RegistryStore, ReadsTheFileAfreshAtEachRead) {
    WriteKeyFile(kKeyLine + "\"Sciezka\"=\"first\"\n");
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadString("Sciezka"), "first");
    WriteKeyFile(kKeyLine + "\"Sciezka\"=\"second\"\n");
    // The key stays open between the writes, so a cached copy would still give "first".
    EXPECT_EQ(registry.ReadString("Sciezka"), "second");
    WriteKeyFile(kKeyLine + "\"Sciezka\"=\"second\"\n\"broken\n");
    EXPECT_NE(FailureOf([&registry] { registry.ReadString("Sciezka"); }).find("line 3"), std::string::npos);
    // A key deleted while open has no values left.
    fs::remove(KeyFile());
    EXPECT_EQ(registry.ReadString("Sciezka"), "");
    registry.CloseKey();
    // The file is put back so that the empty result comes from the closed key and not from a
    // missing file.
    WriteKeyFile(kKeyLine + "\"Sciezka\"=\"third\"\n");
    EXPECT_EQ(registry.ReadString("Sciezka"), "") << "read after CloseKey";
}

TEST_F(RegistryStore, MalformedFileAnywhereNamesTheFileAndLine) {
    // The value asked for is well-formed; the fault lies further down.
    WriteKeyFile("Windows Registry Editor Version 5.00\n" + kKeyLine +
                 "\"Sciezka\"=\"zn.fdb\"\n\n\"Port\"=dword:xyz\n");
    EXPECT_EQ(FailureOf([this] { ReadSciezka(); }),
              "The settings file '" + KeyFile().string() +
                  "' is malformed at line 5: a dword needs 1 to 8 hexadecimal digits");
}

struct SizeCase {
    const char* label;
    std::size_t size;
    bool read;
};

class RegistryStoreSize : public RegistryStore, public ::testing::WithParamInterface<SizeCase> {};

// A file padded with a comment to the size: the larger ones are well-formed, and refused all
// the same.
TEST_P(RegistryStoreSize, RefusesFilesOverOneMebibyte) {
    const std::string value = kKeyLine + "\"Sciezka\"=\"zn.fdb\"\n";
    // The 2 stands for the semicolon and the line end. The size must be at least value.size() + 2,
    // or this unsigned subtraction wraps round.
    const std::size_t padding = GetParam().size - value.size() - 2;
    WriteKeyFile(value + ";" + std::string(padding, 'x') + "\n");
    ASSERT_EQ(fs::file_size(KeyFile()), GetParam().size);
    if (GetParam().read) {
        EXPECT_EQ(ReadSciezka(), "zn.fdb");
    } else {
        EXPECT_EQ(FailureOf([this] { ReadSciezka(); }),
                  "The settings file '" + KeyFile().string() + "' is larger than 1 MiB and is not read");
    }
}

// The limit is inclusive: 1,048,576 bytes are still read, and 1,048,577 are refused.
INSTANTIATE_TEST_SUITE_P(Table, RegistryStoreSize,
                         ::testing::Values(SizeCase{.label = "OneMebibyte", .size = 1u << 20, .read = true},
                                           SizeCase{.label = "OneByteMore", .size = (1u << 20) + 1, .read = false},
                                           SizeCase{.label = "EightMebibytes", .size = 8u << 20, .read = false}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(RegistryStore, HugeKeyLineGivesAShortMessage) {
    // The brackets and the line end are the other 3 bytes, so the file is exactly 1 MiB and the
    // fault comes from the parser, not from the size limit.
    WriteKeyFile("[" + std::string((1u << 20) - 3, 'K') + "]\n");
    const std::string message = FailureOf([this] { ReadSciezka(); });
    EXPECT_EQ(message, "The settings file '" + KeyFile().string() + "' is malformed at line 1: the key line names [" +
                           std::string(64, 'K') + "\u2026], not this file's [HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]");
}

TEST_F(RegistryStore, UnreadableFileNamesTheFile) {
    WriteKeyFile("");
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    // The key has to be opened while the file is still a regular one, because OpenKey refuses a
    // folder.
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    // Root may read any file, so the file is made unreadable by turning it into a folder.
    fs::remove(KeyFile());
    fs::create_directory(KeyFile());
    const std::string message = FailureOf([&registry] { registry.ReadString("Sciezka"); });
    // rfind from position 0 tests only how the message starts; the text after the colon is left
    // open.
    EXPECT_EQ(message.rfind("Cannot read the settings file '" + KeyFile().string() + "': ", 0), 0u) << message;
}

struct HomeCase {
    const char* label;
    // None of the values used is an absolute path, so each must be passed over in favour of HOME.
    const char* xdg;  // null: unset
};

class RegistryStoreHome : public RegistryStore, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(RegistryStoreHome, FallsBackToDotConfigInHome) {
    const fs::path home = root_ / "home";
    fs::create_directory(home);
    ScopedEnv homeEnv("HOME", home.c_str());
    // Hides the value set by the fixture, whose own object restores the outer one later.
    ScopedEnv xdgEnv("XDG_CONFIG_HOME", GetParam().xdg);

    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    EXPECT_TRUE(fs::is_regular_file(home / ".config" / "TXL" / "ZN.reg"));
    EXPECT_EQ(ModeOf(home / ".config"), 0700u);
    EXPECT_FALSE(fs::exists(hive_));
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryStoreHome,
                         ::testing::Values(HomeCase{.label = "Unset", .xdg = nullptr},
                                           HomeCase{.label = "Empty", .xdg = ""},
                                           HomeCase{.label = "Relative", .xdg = "config"}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(RegistryHive, FallsBackToThePasswdEntryWithoutHome) {
    // No key is opened in this test: the path lies in the user's real home folder, not in a
    // temporary one.
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry) GTEST_SKIP() << "this user has no passwd entry";
    std::optional<fs::path> hive = platform::UserRegistryHive();
    ASSERT_TRUE(hive.has_value());
    EXPECT_EQ(*hive, fs::path(entry->pw_dir) / ".config");
}

}  // namespace
