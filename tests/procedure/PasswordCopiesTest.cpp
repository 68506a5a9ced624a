// How many copies of the password START leaves in the process: the two parameter lines while the
// window lives, none once it is gone. The buffers on the way (the box's text, the conversions,
// the parameter blocks) are wiped before they are freed: no block that goes back through operator
// delete still holds it. Over the recording fake, whose records wipe what they carried.

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "FakeClient.h"
#include "ProcessMemory.h"
#include "SecureWipe.h"
#include "StartFixture.h"
#include "ThisProcess.h"

// Every block that goes back through operator delete is looked at first: one that still holds the
// password was freed unwiped, whether or not the allocator hands its bytes out again before a scan.
namespace {

std::atomic<const char*> g_password{nullptr};
std::atomic<std::size_t> g_passwordSize{0};
std::atomic<int> g_freedUnwiped{0};

void CheckFreed(void* block) noexcept {
    const char* password = g_password.load();
    if (!block || !password) return;
    if (::memmem(block, ::malloc_usable_size(block), password, g_passwordSize.load())) ++g_freedUnwiped;
}

// Watches the blocks freed while it lives for `password`, which must outlive it.
class FreedBlockWatch {
public:
    explicit FreedBlockWatch(const std::string& password) {
        g_freedUnwiped = 0;
        g_passwordSize = password.size();
        g_password = password.data();
    }
    ~FreedBlockWatch() { g_password = nullptr; }
    int FreedUnwiped() const { return g_freedUnwiped.load(); }
};

}  // namespace

// The library's operator new takes its blocks from malloc.
void operator delete(void* block) noexcept {
    CheckFreed(block);
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    CheckFreed(block);
    std::free(block);
}

namespace {

using namespace procedure_test;
using testsupport::CopiesInProcessMemory;

// A password made while the test runs, so that the program's own data holds no copy of it.
std::string FreshPassword(std::size_t length) {
    static const char kLetters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string password;
    password.reserve(length);
    for (std::size_t i = 0; i < length; ++i) password += kLetters[pick(device)];
    return password;
}

struct CopiesCase {
    const char* name;
    std::size_t length;           // a short one fits inside a string object, a long one does not
    const char* failingFunction;  // a call of every other run that fails, or none
};

class PasswordCopiesTest : public StartFixture, public ::testing::WithParamInterface<CopiesCase> {
protected:
    // Names of this process's own: the cases run side by side, and a run takes machine-wide
    // locks named by the location and the database's file name.
    void SetUp() override {
        const std::string id = std::to_string(testsupport::ThisProcessId());
        fake_.SetInfoAnswer(isc_info_db_id, fake::FakeClient::DatabaseIdAnswer("/data/x-" + id + ".fdb", "dbhost"));
        StartFixture::SetUp();
        PointSettingsAt("dbhost:/srv/firma-" + id + ".fdb");
    }

    fake::FakeClient fake_;
};

TEST_P(PasswordCopiesTest, OnlyTheParameterLinesKeepThePassword) {
    const CopiesCase& row = GetParam();
    std::string password = FreshPassword(row.length);
    const platform::WipeOnExit wipe(password);

    std::vector<std::size_t> counts;
    std::vector<std::string> expectedBoxes;
    const FreedBlockWatch watch(password);
    for (int run = 1; run <= 10; ++run) {
        const bool fails = row.failingFunction && run % 2 == 0;
        if (fails) fake_.Fail(row.failingFunction, {"refused"});
        expectedBoxes.push_back(fails ? kFailure : kSuccess);
        Start(password);
        fake_.ClearCalls();
        counts.push_back(CopiesInProcessMemory(password));
    }
    ASSERT_EQ(BoxTexts(), expectedBoxes);
    // One password line in each component's Params.
    for (std::size_t run = 0; run < counts.size(); ++run) EXPECT_EQ(counts[run], 2u) << "after run " << run + 1;

    window_.reset();
    FMain = nullptr;
    EXPECT_EQ(CopiesInProcessMemory(password), 0u) << "after the window went";
    EXPECT_EQ(watch.FreedUnwiped(), 0) << "blocks freed with the password still in them";
}

// The scan reads through a buffer of its own, which the kernel merges with an anonymous mapping
// right next to it: what that mapping holds is still counted.
TEST(MemoryScan, CountsTheMappingThatItsBufferJoins) {
    const std::string needle = FreshPassword(16);
    constexpr std::size_t kSize = std::size_t{1} << 20;
    void* mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* region = static_cast<char*>(mapped);
    std::memcpy(region, needle.data(), needle.size());
    std::memcpy(region + kSize - needle.size(), needle.data(), needle.size());

    EXPECT_EQ(CopiesInProcessMemory(needle), 2u);
    platform::SecureWipe(region, kSize);
    EXPECT_EQ(CopiesInProcessMemory(needle), 0u);
    ::munmap(mapped, kSize);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PasswordCopiesTest,
    ::testing::Values(
        CopiesCase{.name = "ShortPassword", .length = 6, .failingFunction = nullptr},
        CopiesCase{.name = "LongPassword", .length = 40, .failingFunction = nullptr},
        CopiesCase{.name = "EveryOtherDeleteFails", .length = 12, .failingFunction = "isc_dsql_execute"},
        CopiesCase{.name = "EveryOtherServiceAttachFails", .length = 12, .failingFunction = "isc_service_attach"}),
    [](const ::testing::TestParamInfo<CopiesCase>& row) { return std::string(row.param.name); });

}  // namespace
