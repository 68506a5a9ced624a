#include "StartFixture.h"

#include <cstdlib>
#include <fstream>
#include <regex>

#include "ThisProcess.h"

#ifdef _WIN32
#include "WindowsApi.h"
#endif

namespace fs = std::filesystem;

namespace procedure_test {

namespace {

#ifdef _WIN32
constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\TXL\\ZN";

// The first call only measures, the second converts. The length is passed explicitly, so no
// terminator is counted, and an empty text gives an empty string.
std::wstring Widen(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// Windows keeps the settings in the registry itself: the string value of a settings file's
// "Sciezka" line goes there.
void WriteRegistrySettings(const std::string& content) {
    HKEY key = nullptr;
    // ASSERT_EQ leaves the function on failure, so nothing below runs without an open key.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::smatch value;
    if (std::regex_search(content, value, std::regex("\"Sciezka\"=\"([^\"]*)\""))) {
        const std::wstring text = Widen(value[1].str());
        // A REG_SZ size is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
        RegSetValueExW(key, L"Sciezka", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}
#endif

}  // namespace

RecordingApplication& StartFixture::Application() {
    static int argc = 1;
    static char name[] = "usuwanie_tests";
    static char* argv[] = {name, nullptr};
    // Never deleted, so it lasts until the process ends. The constructor takes argc by reference,
    // which is why the arguments are static too.
    static RecordingApplication* application = new RecordingApplication(argc, argv);
    return *application;
}

void StartFixture::SetUp() {
    configHome_ = fs::temp_directory_path() / ("usuwanie-settings-" + std::to_string(testsupport::ThisProcessId()) +
                                               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(configHome_);
    fs::create_directories(configHome_);
#ifdef _WIN32
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
#else
    ::setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
#endif
    app_.boxes.clear();
    app_.exceptions.clear();
    app_.whileShown = nullptr;
    window_ = std::make_unique<TFMain>(&app_);
    FMain = window_.get();
}

void StartFixture::TearDown() {
    window_.reset();
    FMain = nullptr;
    fs::remove_all(configHome_);
#ifdef _WIN32
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
#endif
}

void StartFixture::WriteSettings(const std::string& content) {
#ifdef _WIN32
    WriteRegistrySettings(content);
#endif
    // SetUp makes only configHome_; the TXL folder below it is made here, as ofstream creates no
    // folders.
    fs::create_directories(SettingsFile().parent_path());
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before the method returns.
    std::ofstream(SettingsFile()) << content;
}

std::string StartFixture::SettingsText(const std::string& location) {
    return "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\n"
           "\"Sciezka\"=\"" +
           location + "\"\n";
}

void StartFixture::PointSettingsAt(const std::string& location) { WriteSettings(SettingsText(location)); }

void StartFixture::Start(const std::string& password) {
    window_->EPasswd->SetText(password);
    try {
        window_->dxButton1->Click();
    } catch (...) {
        app_.HandleException(std::current_exception());
    }
}

std::vector<std::string> StartFixture::BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : app_.boxes) texts.push_back(box.text);
    return texts;
}

}  // namespace procedure_test
