// The settings store on the real registry (Wine's), under a key of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Registry.h"

namespace {

// Both constants must name the same key: the narrow one goes to TRegistry, the wide one to the
// Windows calls that prepare and check the registry behind its back. The process id keeps parallel
// runs apart.
const std::string kKey = "SOFTWARE\\UsuwanieTests\\Registry" + std::to_string(::GetCurrentProcessId());
const std::wstring kWideKey = L"SOFTWARE\\UsuwanieTests\\Registry" + std::to_wstring(::GetCurrentProcessId());

// Asks Windows directly, so the answer does not depend on the class under test. RegOpenKeyExW
// never creates a key, so the check leaves the registry as it was; a failure of any kind counts as
// absent.
bool KeyExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kWideKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

class RegistryWin32Test : public ::testing::Test {
protected:
    // Clears what an earlier run with the same process id may have left. The result is ignored
    // because the key is normally missing here, which is an error to RegDeleteTreeW.
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kWideKey.c_str()); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kWideKey.c_str()); }

    // Stores `size` bytes of `data` as the value `name`, of type `type`.
    static void Store(const std::wstring& name, DWORD type, const void* data, std::size_t size) {
        HKEY key = nullptr;
        // Creates the key or opens the one already there, so a test can store several times. A
        // failed ASSERT leaves only this function, and the calling test goes on.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kWideKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        // The result is kept and checked after the key is closed, because a failing ASSERT_EQ
        // returns at once and would leave the handle open.
        const LONG stored =
            ::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
        ::RegCloseKey(key);
        ASSERT_EQ(stored, ERROR_SUCCESS);
    }
    // The count is separate from text.size() so that a test decides about the terminator: size() +
    // 1 stores the NUL that data() ends with, size() leaves it out.
    static void StoreText(const std::wstring& name, DWORD type, const std::wstring& text, std::size_t characters) {
        Store(name, type, text.data(), characters * sizeof(wchar_t));
    }

    // Opens with creation, so a key that is missing reads as an empty value instead of failing.
    // EXPECT_TRUE is used because ASSERT macros cannot stand in a function that returns a value.
    static std::string Read(const std::string& name = "Sciezka") {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        EXPECT_TRUE(registry.OpenKey(kKey, true));
        std::string value = registry.ReadString(name);
        registry.CloseKey();
        return value;
    }
};

TEST_F(RegistryWin32Test, OpeningWithCreationMakesTheMissingKeyEmptyAndWithoutItFails) {
    {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        // The order matters: the open without creation has to come first, while the key is still
        // missing, and KeyExists then shows that the failed attempt did not create it.
        EXPECT_FALSE(registry.OpenKey(kKey, false));
        EXPECT_FALSE(KeyExists());
        EXPECT_EQ(registry.ReadString("Sciezka"), "") << "no key is open";
        EXPECT_TRUE(registry.OpenKey(kKey, true));
        EXPECT_EQ(registry.ReadString("Sciezka"), "");
    }
    EXPECT_TRUE(KeyExists());
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kWideKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    // Starting from 99 means that the zeros expected below must have been written by the query.
    DWORD values = 99, subkeys = 99;
    ASSERT_EQ(::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                                 nullptr, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(subkeys, 0u);
}

// One stored value and the text it must read as. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct StringCase {
    const char* name;
    DWORD type;
    std::wstring stored;
    std::size_t characters;  // how many of `stored` go into the value
    std::string expected;    // UTF-8
};

// Taking the fixture as a base gives each parameter the same clearing of the key before and after,
// so no case sees the value of another.
class RegistryStringTest : public RegistryWin32Test, public ::testing::WithParamInterface<StringCase> {};

TEST_P(RegistryStringTest, ReadsTheStoredTextAsUtf8) {
    const StringCase& c = GetParam();
    StoreText(L"Sciezka", c.type, c.stored, c.characters);
    EXPECT_EQ(Read(), c.expected);
}

// The same path in the two forms the tests need: UTF-16 as it is stored and UTF-8 as it must come
// back.
const std::wstring kPolish = L"C:\\Bazy\\Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144.fdb";
const std::string kPolishUtf8 = "C:\\Bazy\\Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144.fdb";

// In polish_and_more the 3 added characters are the space, the Ж and the terminator. The strings
// with a NUL inside are built with explicit lengths, or they would end there: "first" is read back
// out of 13 stored characters. With "abc" no terminator is stored, so the reader must go by the
// value's size. Variables such as %SystemRoot% come back as written.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryStringTest,
    ::testing::Values(
        StringCase{.name = "plain",
                   .type = REG_SZ,
                   .stored = L"localhost:C:\\Bazy\\firma.fdb",
                   .characters = 29,
                   .expected = "localhost:C:\\Bazy\\firma.fdb"},
        // Characters that no single-byte code page holds together: only the W functions keep them.
        StringCase{.name = "polish_and_more",
                   .type = REG_SZ,
                   .stored = kPolish + L" \u0416",
                   .characters = kPolish.size() + 3,
                   .expected = kPolishUtf8 + " \u0416"},
        StringCase{.name = "expandable_unexpanded",
                   .type = REG_EXPAND_SZ,
                   .stored = L"%SystemRoot%\\baza.fdb",
                   .characters = 22,
                   .expected = "%SystemRoot%\\baza.fdb"},
        StringCase{.name = "cut_at_the_first_nul",
                   .type = REG_SZ,
                   .stored = std::wstring(L"first\0second", 12),
                   .characters = 13,
                   .expected = "first"},
        StringCase{.name = "expandable_cut_at_the_first_nul",
                   .type = REG_EXPAND_SZ,
                   .stored = std::wstring(L"%A%\0B", 5),
                   .characters = 6,
                   .expected = "%A%"},
        StringCase{
            .name = "stored_without_terminator", .type = REG_SZ, .stored = L"abc", .characters = 3, .expected = "abc"},
        StringCase{.name = "zero_length", .type = REG_SZ, .stored = L"", .characters = 0, .expected = ""},
        StringCase{.name = "only_a_terminator", .type = REG_SZ, .stored = L"", .characters = 1, .expected = ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RegistryWin32Test, AMissingValueIsEmpty) {
    // Storing another value makes the key exist, so what is missing is the value alone.
    StoreText(L"Other", REG_SZ, L"x", 2);
    EXPECT_EQ(Read(), "");
}

TEST_F(RegistryWin32Test, ValuesOfAnotherTypeAreRefusedWithTheirName) {
    const DWORD dword = 42;
    const unsigned long long qword = 42;
    const unsigned char binary[] = {1, 2, 3};
    // The literal adds its own NUL after the written one, so the 10 bytes end with the two NULs
    // that close a REG_MULTI_SZ list.
    const wchar_t multi[] = L"a\0b\0";
    struct Case {
        DWORD type;
        const void* data;
        std::size_t size;
    };
    for (const Case& c : {Case{.type = REG_DWORD, .data = &dword, .size = sizeof dword},
                          Case{.type = REG_QWORD, .data = &qword, .size = sizeof qword},
                          Case{.type = REG_BINARY, .data = binary, .size = sizeof binary},
                          Case{.type = REG_MULTI_SZ, .data = multi, .size = sizeof multi},
                          Case{.type = REG_NONE, .data = binary, .size = sizeof binary}}) {
        // Each turn overwrites the same value along with its type, so no cleanup is needed between
        // the cases.
        Store(L"Sciezka", c.type, c.data, c.size);
        try {
            Read();
            ADD_FAILURE() << "type " << c.type << " was read as a string";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), "Invalid data type for 'Sciezka'") << "type " << c.type;
        }
    }
}

TEST_F(RegistryWin32Test, ValueNamesGoThroughUtf16Too) {
    StoreText(L"\u015acie\u017cka", REG_SZ, L"ok", 3);
    EXPECT_EQ(Read("\u015acie\u017cka"), "ok");
    // The same name now holds a number, which makes the read fail and shows that the name also
    // comes back intact, as UTF-8, in the message. The size 4 leaves out the literal's own
    // terminator.
    Store(L"\u015acie\u017cka", REG_DWORD, "\1\0\0\0", 4);
    try {
        Read("\u015acie\u017cka");
        ADD_FAILURE() << "a number was read as a string";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Invalid data type for '\u015acie\u017cka'");
    }
}

}  // namespace
