// scripts/sysdba-password, through the test support that calls it, on small password files.
#include "SysdbaPassword.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "Process.h"

namespace {

namespace fs = std::filesystem;

constexpr char kEnvPassword[] = "USUWANIE_TEST_SYSDBA_PASSWORD";

std::string Fixture(const std::string& name) { return std::string(USUWANIE_SCRIPT_FIXTURES) + "/" + name; }

// The variable that would override every file is put aside while a case reads one.
class SysdbaPasswordFile : public ::testing::Test {
protected:
    void SetUp() override {
        // getenv's pointer may dangle after unsetenv, so the value is copied into saved_ first.
        if (const char* value = std::getenv(kEnvPassword)) saved_ = value;
        unsetenv(kEnvPassword);
    }
    // Also undoes a setenv made by the test itself. A variable that was set but empty comes back
    // empty, since saved_ tells that apart from unset.
    void TearDown() override {
        if (saved_)
            setenv(kEnvPassword, saved_->c_str(), 1);
        else
            unsetenv(kEnvPassword);
    }

private:
    std::optional<std::string> saved_;
};

// A password of std::nullopt expects no password at all, which an empty string would not match.
struct Case {
    const char* file;
    std::optional<std::string> password;
};

const Case kCases[] = {
    {.file = "debian.password", .password = "3f6a1c9e"},
    {.file = "single-quoted.password", .password = "with space"},
    {.file = "bare.password", .password = "b4re-Value"},
    {.file = "indented-crlf.password", .password = "crlf"},
    {.file = "last-line-counts.password", .password = "it's new"},
    {.file = "unmatched-quotes.password", .password = "\"half'"},
    {.file = "no-final-newline.password", .password = "no newline at the end"},
    {.file = "template.password", .password = std::nullopt},
    {.file = "no-password.password", .password = std::nullopt},
    {.file = "missing.password", .password = std::nullopt},
};

TEST_F(SysdbaPasswordFile, ReadsTheValueOfTheIscPasswordLine) {
    for (const Case& c : kCases) {
        // All cases share one EXPECT_EQ, so the trace names the file that failed; the loop still
        // goes on to the others.
        SCOPED_TRACE(c.file);
        EXPECT_EQ(credentials::SysdbaPassword(Fixture(c.file)), c.password);
    }
}

TEST_F(SysdbaPasswordFile, TheVariableComesBeforeTheFile) {
    setenv(kEnvPassword, "from the environment", 1);
    EXPECT_EQ(credentials::SysdbaPassword(Fixture("debian.password")), "from the environment");
    EXPECT_EQ(credentials::SysdbaPassword(Fixture("missing.password")), "from the environment");
}

// The expected password is the literal text of two command substitutions, each of which would
// create the mark if a shell expanded it.
TEST_F(SysdbaPasswordFile, TheFileIsReadNotRun) {
    // The process id keeps test processes running side by side from seeing each other's mark.
    const fs::path folder = fs::temp_directory_path() / ("usuwanie-sysdba-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path mark = folder / "mark";
    // Set before the read, so that a shell started by either step below would inherit the path to
    // touch.
    setenv("SYSDBA_FIXTURE_MARK", mark.c_str(), 1);
    const std::string file = Fixture("would-run.password");

    EXPECT_EQ(credentials::SysdbaPassword(file), "$(touch \"$SYSDBA_FIXTURE_MARK\")`touch \"$SYSDBA_FIXTURE_MARK\"`");
    EXPECT_FALSE(fs::exists(mark)) << "the password file was run";

    // The fixture does what it says when a shell runs it.
    const testsupport::ProcessResult sourced = testsupport::RunProcess({"bash", "-c", ". \"$0\"", file});
    // Sourcing comes after the absence check because it creates the mark; it shows that the check
    // above could have failed.
    EXPECT_EQ(sourced.exitCode, 0) << sourced.output;
    EXPECT_TRUE(fs::exists(mark));

    unsetenv("SYSDBA_FIXTURE_MARK");
    fs::remove_all(folder);
}

}  // namespace
