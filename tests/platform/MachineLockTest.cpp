// The machine-wide lock of one database file name: one holder at a time, whichever thread or
// process asks, and let go of by the system when its holder ends without letting go.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "LockProbe.h"
#include "MachineLock.h"
#include "ThisProcess.h"

#ifdef _WIN32
#include "WindowsApi.h"
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using platform::MachineLock;
using testsupport::FreeForAnotherThread;

using testsupport::ThisProcessId;

// A name no other test run uses.
std::string UniqueName(const std::string& what) {
    // One counter for the whole process, so two calls with the same word still give different
    // names; the process id keeps apart test programs that run side by side.
    static std::atomic<int> counter{0};
    // No test creates a file here; the path serves as the lock's name. In process 4242 a first
    // call with "one" gives /var/lib/firebird/3.0/data/lock-test-4242-1-one.fdb.
    return "/var/lib/firebird/3.0/data/lock-test-" + std::to_string(ThisProcessId()) + "-" + std::to_string(++counter) +
           "-" + what + ".fdb";
}

// One row of the table below. name becomes the suffix of the test's own name, so it must be unique
// and hold letters, digits or underscores.
struct NameCase {
    const char* name;
    std::string in;
    std::string out;
};

class ObjectNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ObjectNameTest, KeepsPlainCharactersAndEscapesTheRest) {
    EXPECT_EQ(MachineLock::ObjectName(GetParam().in), GetParam().out);
}

// UTF-8 "Ł" is two bytes; Windows compares file names without case, so it folds them first.
#ifdef _WIN32
const NameCase kWindowsPath{
    .name = "WindowsPath", .in = "C:\\Dane\\Firma.FDB", .out = "usuwanie-c%3A%5Cdane%5Cfirma.fdb"};
// Ł is C5 81 and folds to ł, C5 82, hence the 82 in the first escape; ó and ź are lower case
// already and keep their bytes.
const NameCase kNonAscii{.name = "NonAscii", .in = "Łódź.fdb", .out = "usuwanie-%C5%82%C3%B3d%C5%BA.fdb"};
#else
const NameCase kWindowsPath{
    .name = "WindowsPath", .in = "C:\\Dane\\Firma.FDB", .out = "usuwanie-C%3A%5CDane%5CFirma.FDB"};
const NameCase kNonAscii{.name = "NonAscii", .in = "Łódź.fdb", .out = "usuwanie-%C5%81%C3%B3d%C5%BA.fdb"};
#endif

// The percent sign must be escaped too: if it passed through, "a b" and "a%20b" would share one
// object name, and so one lock.
INSTANTIATE_TEST_SUITE_P(
    Names, ObjectNameTest,
    ::testing::Values(NameCase{.name = "Plain", .in = "firma_2024-01.fdb", .out = "usuwanie-firma_2024-01.fdb"},
                      NameCase{.name = "PosixPath",
                               .in = "/var/lib/firebird/3.0/data/firma.fdb",
                               .out = "usuwanie-%2Fvar%2Flib%2Ffirebird%2F3.0%2Fdata%2Ffirma.fdb"},
                      NameCase{.name = "SpacesAndPercent", .in = "a b%c", .out = "usuwanie-a%20b%25c"}, kWindowsPath,
                      kNonAscii),
    [](const ::testing::TestParamInfo<NameCase>& row) { return std::string(row.param.name); });

TEST(MachineLockNameTest, LongNamesAreCutAndStillTellApart) {
    // Escaping turns the 300 slashes into 900 characters, far past the limit of 200. The two names
    // differ only after the slashes, so a plain cut would make them equal.
    const std::string stem(300, '/');
    const std::string a = MachineLock::ObjectName(stem + "a.fdb");
    const std::string b = MachineLock::ObjectName(stem + "b.fdb");
    EXPECT_LE(a.size(), 200u);
    EXPECT_LE(b.size(), 200u);
    EXPECT_NE(a, b);
    // rfind from position 0 can match only at the start, so this is a prefix test: the cut name
    // still begins with the escaped path.
    EXPECT_EQ(a.rfind("usuwanie-%2F%2F", 0), 0u) << a;
    // The name must depend on the path alone, or two processes would lock different objects for
    // the same database.
    EXPECT_EQ(a, MachineLock::ObjectName(stem + "a.fdb"));
}

TEST(MachineLockTest, OneHolderAtATime) {
    const std::string name = UniqueName("one");
    MachineLock lock;
    EXPECT_FALSE(lock.Held());
    ASSERT_TRUE(lock.TryAcquire(name));
    EXPECT_TRUE(lock.Held());
    EXPECT_FALSE(FreeForAnotherThread(name));

    lock.Release();
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(FreeForAnotherThread(name));
    lock.Release();  // nothing held: nothing happens
    // This also needs the probe above to have let go of the lock it took.
    EXPECT_TRUE(lock.TryAcquire(name)) << "a released lock can be taken again";
}

TEST(MachineLockTest, OtherNamesAreNotHeld) {
    MachineLock lock;
    ASSERT_TRUE(lock.TryAcquire(UniqueName("first")));
    EXPECT_TRUE(FreeForAnotherThread(UniqueName("second")));
}

TEST(MachineLockTest, TheObjectGoingLetsGoOfIt) {
    const std::string name = UniqueName("scope");
    {
        MachineLock lock;
        ASSERT_TRUE(lock.TryAcquire(name));
        MachineLock moved = std::move(lock);
        // Reading the moved-from lock is intended: it must report nothing held, so that one object
        // alone answers for the lock.
        EXPECT_FALSE(lock.Held());
        EXPECT_TRUE(moved.Held());
        EXPECT_FALSE(FreeForAnotherThread(name)) << "the moved lock is still held";
    }
    EXPECT_TRUE(FreeForAnotherThread(name));
}

TEST(MachineLockTest, TakingAnotherNameLetsGoOfTheFirst) {
    const std::string first = UniqueName("before");
    MachineLock lock;
    ASSERT_TRUE(lock.TryAcquire(first));
    // No Release in between: one object holds one name at most, so taking the second has to give
    // up the first.
    ASSERT_TRUE(lock.TryAcquire(UniqueName("after")));
    EXPECT_TRUE(FreeForAnotherThread(first));
}

#ifdef _WIN32

// A thread that ends holding the mutex leaves it abandoned; the system hands it to the next
// one that asks, as it does when the holding process ends.
TEST(MachineLockTest, AHolderThatEndsWithoutLettingGoLeavesItFree) {
    const std::string name = UniqueName("abandoned");
    // Declared outside the thread, so no destructor runs when the thread ends and the mutex stays
    // unreleased.
    MachineLock abandoned;
    std::thread holder([&] { EXPECT_TRUE(abandoned.TryAcquire(name)); });  // ends holding it
    holder.join();
    MachineLock lock;
    // Windows reports WAIT_ABANDONED here, not WAIT_OBJECT_0, though the caller now owns the
    // mutex; both have to count as success.
    EXPECT_TRUE(lock.TryAcquire(name));
}

// lock_holder.exe, beside this program, holds the lock in a process of its own until it is
// ended by force.
TEST(MachineLockTest, AProcessThatIsEndedHoldingItLeavesItFree) {
    const std::string name = UniqueName("process");
    const std::filesystem::path folder = testsupport::ThisProgramFolder();
    ASSERT_FALSE(folder.empty());
    const std::wstring program = (folder / "lock_holder.exe").wstring();
    // The quotes keep a folder with spaces in one piece, and the program's own path comes first so
    // that the name arrives as argv[1]. Widening char by char is right only because the name is
    // ASCII. CreateProcessW may write into this buffer, so it can't be const.
    std::wstring command = L"\"" + program + L"\" \"" + std::wstring(name.begin(), name.end()) + L"\"";

    // Makes both pipe ends inheritable; the read end is taken out again below, so the child
    // receives just the end it writes to.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(::CreatePipe(&read, &write, &inherit, 0));
    ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION child{};
    const BOOL created = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                          &startup, &child);
    ::CloseHandle(write);
    ASSERT_TRUE(created) << "cannot start lock_holder.exe: error " << ::GetLastError();
    // Reading up to the line end makes the test wait until the child has the lock. The parent's
    // write end is closed by now, so a child that dies early ends the loop instead of blocking it.
    std::string said;
    char byte = 0;
    DWORD got = 0;
    while (said.find('\n') == std::string::npos && ::ReadFile(read, &byte, 1, &got, nullptr) && got == 1) said += byte;
    ::CloseHandle(read);
    // Four characters leave out the line end; "refused" would give "refu" and fail.
    EXPECT_EQ(said.substr(0, 4), "held") << said;

    MachineLock lock;
    EXPECT_FALSE(lock.TryAcquire(name)) << "the other process holds it";
    ::TerminateProcess(child.hProcess, 9);
    // TerminateProcess only starts the ending; the mutex is sure to be let go of once the process
    // handle is signalled.
    EXPECT_EQ(::WaitForSingleObject(child.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    EXPECT_TRUE(lock.TryAcquire(name));
}

TEST(MachineLockTest, IsAMutexInTheMachineWideNamespace) {
    const std::string name = UniqueName("global");
    MachineLock lock;
    ASSERT_TRUE(lock.TryAcquire(name));
    // Without the Global prefix the name would belong to one logon session, and users in other
    // sessions would get a mutex of their own.
    const std::string object = "Global\\" + MachineLock::ObjectName(name);
    // OpenMutexA never creates the object, so success shows that the lock made it under this very
    // name.
    HANDLE mutex = ::OpenMutexA(SYNCHRONIZE, FALSE, object.c_str());
    ASSERT_NE(mutex, nullptr) << "no mutex " << object;
    // From another thread: the holding thread itself would own it once more.
    DWORD waited = 0;
    std::thread other([&] { waited = ::WaitForSingleObject(mutex, 0); });
    other.join();
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_TIMEOUT));
    ::CloseHandle(mutex);
}

#else

// A child process holds the lock; once it has ended, killed, the lock is free.
TEST(MachineLockTest, AProcessThatDiesHoldingItLeavesItFree) {
    const std::string name = UniqueName("process");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child is a copy of the test program and must not return into the test runner: it leaves
    // by _exit or stays in the pause loop until killed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // Created after the fork, so the lock belongs to the child alone. SIGKILL runs no
        // destructor, which leaves the letting go to the system.
        MachineLock lock;
        const char answer = lock.TryAcquire(name) ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // Blocks until the child has tried the lock; if it ended without an answer, the read gives 0,
    // as the parent has closed its own write end.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');

    MachineLock lock;
    EXPECT_FALSE(lock.TryAcquire(name)) << "the child holds it";
    ::kill(child, SIGKILL);
    int status = 0;
    // kill returns before the child is gone. Waiting here ensures that its files are closed before
    // the next attempt, and reaps it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(lock.TryAcquire(name));
}

TEST(MachineLockTest, IsAFileUnderTheSystemLockFolderThatEveryUserCanOpen) {
    const std::string name = UniqueName("file");
    MachineLock lock;
    ASSERT_TRUE(lock.TryAcquire(name));
    const std::string path = "/run/lock/" + MachineLock::ObjectName(name) + ".lock";
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask drops the file type bits. 0644 lets other users open the file for reading, while
    // only its owner may write.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    lock.Release();
    // Release must remove the file as well as unlock it, so the same stat now has to fail.
    EXPECT_NE(::stat(path.c_str(), &info), 0) << "the lock file is left behind";
}

#endif

}  // namespace
