// Texts at the client library on a Polish Windows (ANSI code page 1250): CTest runs this
// program with USUWANIE_WINE_CODEPAGE=1250 (see wine-run.sh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnsiText.h"
#include "ExpectClientError.h"
#include "FakeClient.h"
#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBServices.h"
#include "IBTransaction.h"
#include "Registry.h"

namespace {

// "zażółć gęślą jaźń" and the upper-case Ł, Ś, Ź, Ż, in UTF-8 and in code page 1250.
const std::string kPolishUtf8 =
    "za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144 \u0141\u015a\u0179\u017b";
// In this code page each letter is one byte, so the text is 22 bytes long; its UTF-8 form has 35,
// because 13 of the letters take two bytes there. The tests below lean on that difference to show
// which form was counted.
const std::string kPolish1250 = "za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1 \xa3\x8c\x8f\xaf";
// Characters that code page 1250 has no place for: Cyrillic, the Spanish ñ, CJK, an emoji.
const std::vector<std::string> kOutside1250 = {"\u0416", "\u00f1", "\u4e2d", "\U0001F600"};

// The byte strings expected below are those of code page 1250, so under another ANSI code page the
// failures that follow would speak of the setup and not of the conversions.
TEST(CodePageTest, TheProcessRunsUnderCodePage1250) {
    ASSERT_EQ(::GetACP(), 1250u) << "wine-run.sh did not set up the Polish locale";
}

TEST(CodePageTest, PolishTextGoesBothWays) {
    EXPECT_EQ(platform::ToAnsi(kPolishUtf8), kPolish1250);
    EXPECT_EQ(platform::FromAnsi(kPolish1250), kPolishUtf8);
    // ToAnsi reports a refusal as std::nullopt, so this also checks that an empty text converts to
    // an empty string and does not count as refused.
    EXPECT_EQ(platform::ToAnsi(""), "");
    EXPECT_EQ(platform::ToAnsi("\u00df"), "\xdf");
}

TEST(CodePageTest, ACharacterOutsideTheCodePageIsRefusedNotGuessed) {
    // The text before the character converts without trouble, so one bad character must refuse the
    // whole text, with no shortened or patched result.
    for (const std::string& character : kOutside1250) {
        EXPECT_EQ(platform::ToAnsi("has\u0142o" + character), std::nullopt) << character;
    }
    // Best fit would give "a" for "ą" with a macron's look-alike; á is in 1250 itself, ā is not.
    EXPECT_EQ(platform::ToAnsi("\u0101"), std::nullopt);
    // A lone 0xB3 is malformed UTF-8, though it is the letter ł in code page 1250. Input that is
    // already in the code page is therefore refused, not passed through.
    EXPECT_EQ(platform::ToAnsi("not UTF-8 \xb3"), std::nullopt);
}

// GoogleTest builds a new fixture for each test. The fake is constructed before the components in
// the test body and destroyed after them, so it is still there when their destructors run.
class CodePageComponentsTest : public ::testing::Test {
protected:
    fake::FakeClient fake_;
};

TEST_F(CodePageComponentsTest, ThePasswordUserAndDatabaseNameReachTheLibraryIn1250) {
    TIBDatabase baza(nullptr);
    baza.SetLoginPrompt(false);
    baza.Params().Add("user_name=\u0141UKASZ");
    baza.Params().Add("password=" + kPolishUtf8);
    baza.SetDatabaseName("localhost:C:\\Bazy\\Dzia\u0142 kadr.fdb");
    baza.Open();
    const auto attaches = fake_.CallsOf("isc_attach_database");
    ASSERT_EQ(attaches.size(), 1u);
    // This is 32 bytes long, while the UTF-8 name given to the component has 33 because of the ł.
    // A length taken before the conversion would fail the check on textLength.
    const std::string name = "localhost:C:\\Bazy\\Dzia\xb3 kadr.fdb";
    EXPECT_EQ(attaches[0].text, name);
    EXPECT_EQ(attaches[0].textLength, static_cast<long>(name.size())) << "the length in bytes of code page 1250";
    const std::string user = "\xa3UKASZ";
    // Each text follows a tag byte and a one-byte length, and the length has to count converted
    // bytes: 6 for the user and 22 for the password, where UTF-8 would give 7 and 35.
    EXPECT_EQ(attaches[0].bytes,
              std::string("\x01\x1c") + char(user.size()) + user + "\x1d" + char(kPolish1250.size()) + kPolish1250);
}

TEST_F(CodePageComponentsTest, ARefusedCharacterIsClientError210BeforeTheLibrary) {
    for (const std::string& character : kOutside1250) {
        TIBDatabase baza(nullptr);
        baza.SetLoginPrompt(false);
        baza.Params().Add("user_name=SYSDBA");
        baza.Params().Add("password=x" + character);
        baza.SetDatabaseName("C:\\Bazy\\firma.fdb");
        try {
            baza.Open();
            ADD_FAILURE() << "sent " << character;
        } catch (const EIBClientError& e) {
            EXPECT_EQ(e.Number(), ibceCharacterNotInCodePage);
            // The message says which setting was refused and does not repeat its value, which here
            // is a password.
            EXPECT_EQ(e.Message(), "The password holds a character that the system's code page cannot hold");
        }
        EXPECT_FALSE(baza.Connected());
    }
    // No user or password is set this time, so the refusal can only come from the database name.
    TIBDatabase baza(nullptr);
    baza.SetLoginPrompt(false);
    baza.SetDatabaseName("C:\\\u0416.fdb");
    ExpectClientError(ibceCharacterNotInCodePage, [&] { baza.Open(); });

    TIBConfigService service(nullptr);
    service.SetLoginPrompt(false);
    service.Params().Add("password=\u4e2d");
    ExpectClientError(ibceCharacterNotInCodePage, [&] { service.SetActive(true); });
    // The fake has served all the attempts above, so an empty list shows that texts are converted
    // before the first library call. The call to front() is evaluated only when the check fails,
    // and then the list has an entry.
    EXPECT_TRUE(fake_.Calls().empty()) << fake_.CallNames().front();
}

TEST_F(CodePageComponentsTest, TheServicesBlockAndStartRequestCarry1250) {
    TIBConfigService service(nullptr);
    service.SetLoginPrompt(false);
    service.Params().Add("password=" + kPolishUtf8);
    service.SetDatabaseName("C:\\Bazy\\\u017b\u00f3\u0142w.fdb");
    service.SetActive(true);
    service.RequestShutdown(TIBConfigService::kForcedShutdown, 0);
    const auto attaches = fake_.CallsOf("isc_service_attach");
    ASSERT_EQ(attaches.size(), 1u);
    // No user name was given, so the password is the only entry in the block, again with a
    // one-byte length of 22.
    EXPECT_EQ(attaches[0].bytes, std::string("\x02\x02\x1d") + char(kPolish1250.size()) + kPolish1250);
    const auto starts = fake_.CallsOf("isc_service_start");
    ASSERT_EQ(starts.size(), 1u);
    const std::string file = "C:\\Bazy\\\xaf\xf3\xb3w.fdb";
    // Unlike the attach block, the request gives the file name a two-byte length, low byte first:
    // 16 and 0 here, against 19 bytes in UTF-8. The tail holds NUL bytes, so its length of 5 is
    // passed explicitly; without it the string would end after the first byte.
    EXPECT_EQ(starts[0].bytes,
              std::string("\x08\x6a") + char(file.size()) + '\0' + file + std::string("\x07\0\0\0\0", 5));

    // The service is already attached and has started one request, so this reaches the conversion
    // inside the start request itself. The count staying at 1 shows that the refused name was not
    // sent.
    service.SetDatabaseName("\u0416");
    ExpectClientError(ibceCharacterNotInCodePage, [&] { service.RequestOnline(); });
    EXPECT_EQ(fake_.CallsOf("isc_service_start").size(), 1u);
}

TEST_F(CodePageComponentsTest, TextsFromTheLibraryBecomeUtf8) {
    fake_.SetInfoAnswer(4, fake::FakeClient::DatabaseIdAnswer("C:\\Bazy\\\xaf\xf3\xb3w.fdb", "SERWER-\xa3\xd3\xaf"));
    TIBDatabase baza(nullptr);
    baza.SetLoginPrompt(false);
    baza.SetDatabaseName("C:\\Bazy\\firma.fdb");
    baza.Open();
    TIBDatabaseInfo info(nullptr);
    info.SetDatabase(&baza);
    EXPECT_EQ(info.ReadFileName(), "C:\\Bazy\\\u017b\u00f3\u0142w.fdb");
    EXPECT_EQ(info.ReadSiteName(), "SERWER-\u0141\u00d3\u017b");

    // The literals are split because a hex escape takes in every hex digit after it: an unbroken
    // \xb9d or \xeac would be read as one oversized character. The adjacent pieces join again, so
    // the fake gets two texts.
    fake_.Fail("isc_detach_database", {"b\xb3\xb9"
                                       "d zamkni\xea"
                                       "cia",
                                       "po\xb3\xb9"
                                       "czenie zerwane."});
    try {
        baza.Close();
        ADD_FAILURE() << "the detach passed";
    } catch (const EIBInterBaseError& e) {
        // The two texts are converted and joined by a line break, and the full stop that ends the
        // last one is dropped.
        EXPECT_EQ(e.Message(), "b\u0142\u0105d zamkni\u0119cia\r\npo\u0142\u0105czenie zerwane");
    }
}

// This test needs no fake client. The process id in the key name keeps runs that go on at the same
// time from sharing a key.
TEST(CodePageRegistryTest, TheSettingsValueArrivesAsUtf8WhateverTheCodePage) {
    const std::wstring key = L"SOFTWARE\\UsuwanieTests\\CodePage" + std::to_wstring(::GetCurrentProcessId());
    // Code page 1250 holds the Polish letters but not the Ж, so a read that passed through the
    // ANSI code page could not return this value whole.
    const std::wstring value = L"C:\\Bazy\\\u017b\u00f3\u0142w \u0416.fdb";
    HKEY handle = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
        ERROR_SUCCESS);
    ::RegSetValueExW(handle, L"Sciezka", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(handle);
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\UsuwanieTests\\CodePage" + std::to_string(::GetCurrentProcessId()), false));
    EXPECT_EQ(registry.ReadString("Sciezka"), "C:\\Bazy\\\u017b\u00f3\u0142w \u0416.fdb");
    // Closed before the deletion, since Windows removes a deleted key only when its last handle is
    // closed.
    registry.CloseKey();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
