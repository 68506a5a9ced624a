// Several copies of the program press START on the same database at the same moment, as
// colleagues at one server would: one of them does the job while the database is shut down,
// the others leave it alone; the database ends online with its stale rows gone, and no copy
// meets the exception display.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LoginRows.h"
#include "Process.h"
#include "ServerFixture.h"
#include "StartFixture.h"

namespace fs = std::filesystem;

namespace {

using namespace procedure_test;
using testsupport::TestDatabase;

struct CopiesCase {
    const char* name;
    int copies;
    // Every other copy names the database with the server's port written out: the copies meet
    // on the database's own lock only, not on their settings'.
    bool twoSpellings;
};

class RemovalCopiesTest : public StartFixture, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(RemovalCopiesTest, OneDoesTheJobAndNoneMeetsTheExceptionDisplay) {
    REQUIRE_SERVER();
    const int copies = GetParam().copies;
    TestDatabase db(LoginTableWithStaleRows(100000));
    PointSettingsAt(db.ConnectionString());  // in XDG_CONFIG_HOME, which the copies inherit
    const fs::path otherConfig = fs::temp_directory_path() / ("usuwanie-copies-config-" + std::to_string(::getpid()));
    fs::create_directories(otherConfig / "TXL");
    std::ofstream(otherConfig / "TXL" / "ZN.reg", std::ios::binary | std::ios::trunc)
        << SettingsText("localhost/3050:" + db.FilePath());

    const fs::path fifo = fs::temp_directory_path() / ("usuwanie-copies-" + std::to_string(::getpid()));
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::unique_ptr<testsupport::ChildProcess>> programs;
    for (int i = 0; i < copies; ++i) {
        std::map<std::string, std::string> environment{{"QT_QPA_PLATFORM", "offscreen"}};
        if (GetParam().twoSpellings && i % 2 == 1) environment["XDG_CONFIG_HOME"] = otherConfig.string();
        programs.push_back(std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{USUWANIE_START_ONCE, fifo.string()}, environment));
    }
    for (auto& program : programs) ASSERT_EQ(program->ReadLine(), "ready");

    // All at once: each reads its byte as soon as the pipe has a writer.
    const int go = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(go, 0);
    const std::string bytes(static_cast<std::size_t>(copies), 'x');
    ASSERT_EQ(::write(go, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));

    const std::string success = std::string("box: ") + kSuccess;
    const std::string anotherRun = "box: " + OneLine(kAnotherRun);
    const std::string failure = "box: " + OneLine(kFailure);
    std::map<std::string, int> outcomes;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        testsupport::ChildProcess& program = *programs[i];
        std::vector<std::string> lines;
        for (std::string line = program.ReadLine(); !line.empty() && line != "end"; line = program.ReadLine())
            lines.push_back(line);
        EXPECT_EQ(program.Wait(), 0) << "copy " << i;
        ASSERT_EQ(lines.size(), 1u) << "copy " << i
                                    << " showed other than one box: " << ::testing::PrintToString(lines);
        const std::string& box = lines[0];
        // With other settings a copy connects, and while the database goes into shutdown the
        // server refuses that connection: such a copy ends with the failure message, before it
        // could learn which database it is, and leaves it untouched.
        const bool expected = box == success || box == anotherRun || (GetParam().twoSpellings && box == failure);
        EXPECT_TRUE(expected) << "copy " << i << ": " << box;
        ++outcomes[box == success ? "success" : box == anotherRun ? "another run" : box == failure ? "failure" : box];
    }
    ::close(go);
    fs::remove(fifo);
    fs::remove_all(otherConfig);

    std::printf("%s:", GetParam().name);
    for (const auto& [outcome, count] : outcomes) std::printf(" %s %d;", outcome.c_str(), count);
    std::printf("\n");
    EXPECT_GE(outcomes["success"], 1);
    if (GetParam().twoSpellings) {
        // Only the first copy of each spelling gets past the settings' lock to connect.
        EXPECT_LE(outcomes["failure"], 2);
    } else {
        EXPECT_GE(outcomes["another run"], 1) << "no copy found another at work: they did not overlap";
    }
    EXPECT_FALSE(db.IsShutDown()) << db.Attributes();
    EXPECT_EQ(RemainingLogins(db), kSlowRowsKept);
}

INSTANTIATE_TEST_SUITE_P(Copies, RemovalCopiesTest,
                         ::testing::Values(CopiesCase{.name = "Two", .copies = 2, .twoSpellings = false},
                                           CopiesCase{.name = "Ten", .copies = 10, .twoSpellings = false},
                                           CopiesCase{
                                               .name = "TenWithTwoSpellings", .copies = 10, .twoSpellings = true}),
                         [](const ::testing::TestParamInfo<CopiesCase>& row) { return std::string(row.param.name); });

}  // namespace
