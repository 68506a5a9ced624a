#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "OneLine.h"
#include "RecordingApplication.h"
#include "uMain.h"

namespace procedure_test {

inline const char kSuccess[] = "Proces przebiegł pomyślnie!";
inline const char kFailure[] =
    "Nie można połączyć sie z baza danych lub błąd aktualizacji!\r\n"
    "Czy hasło administratora SYSDBA jest wpisane poprawnie?";
inline const char kAnotherRun[] =
    "Inna kopia programu usuwa już nieaktywnych użytkowników z tej bazy danych!\r\n"
    "Proszę spróbować ponownie, gdy skończy.";
inline const char kPasswordRequest[] = "Proszę podać hasło administratora SYSDBA bazy danych.";

// A fresh window for each test, with a settings folder of its own, and START pressed the
// way the message loop does it.
class StartFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path SettingsFile() const { return configHome_ / "TXL" / "ZN.reg"; }
    void WriteSettings(const std::string& content);
    // The text of a settings file whose Sciezka is `location`.
    static std::string SettingsText(const std::string& location);
    // Writes SettingsText(location).
    void PointSettingsAt(const std::string& location);

    // Presses START with `password` in the box; what escapes the handler goes to the
    // exception display, as in the message loop.
    void Start(const std::string& password);

    std::vector<std::string> BoxTexts() const;

    RecordingApplication& app_ = Application();
    std::unique_ptr<TFMain> window_;

private:
    // The one application object of the test process.
    static RecordingApplication& Application();

    std::filesystem::path configHome_;
};

}  // namespace procedure_test
