#include "StartFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace procedure_test {

RecordingApplication& StartFixture::Application() {
    static int argc = 1;
    static char name[] = "usuwanie_tests";
    static char* argv[] = {name, nullptr};
    static RecordingApplication* application = new RecordingApplication(argc, argv);
    return *application;
}

void StartFixture::SetUp() {
    configHome_ = fs::temp_directory_path() /
                  ("usuwanie-settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(configHome_);
    fs::create_directories(configHome_);
    ::setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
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
}

void StartFixture::WriteSettings(const std::string& content) {
    fs::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile()) << content;
}

void StartFixture::PointSettingsAt(const std::string& location) {
    WriteSettings("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\n"
                  "\"Sciezka\"=\"" + location + "\"\n");
}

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
