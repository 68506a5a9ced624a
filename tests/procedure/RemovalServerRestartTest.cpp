// START against a Firebird server of the test's own that is killed during a delete of 10^6
// rows and started again 0.3 s later, as fbguard restarts it: the run's online request waits
// for the server and leaves the database online, and the same window's next START does the job.
//
// The server is a second instance beside the shared one: its own port, its own lock folder
// (FIREBIRD_LOCK) and its own copy of the security database, run as the user firebird. The
// service manager's name, "localhost:service_mgr", carries no port, so the client library of
// this process is given the same folder, whose configuration names the instance's port.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ClientHooks.h"
#include "ConnectionLoss.h"
#include "IBErrors.h"
#include "LocalServer.h"
#include "LoginRows.h"
#include "LoginTable.h"
#include "Process.h"
#include "ServerFixture.h"
#include "StartFixture.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using namespace procedure_test;

const char kServerProgram[] = "/usr/sbin/firebird";
const char kSecurityDatabase[] = "/var/lib/firebird/3.0/system/security3.fdb";
constexpr int kRows = 1000000;
// fbguard starts a server again about this long after it went.
constexpr std::chrono::milliseconds kRestartDelay{300};

std::string Password() { return testsupport::SysdbaPassword().value_or(""); }

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// The second server: its folder, and the process while it runs.
class SecondServer {
public:
    // Empty when it is ready; else why it cannot run here.
    std::string Prepare() {
        if (::geteuid() != 0) return "the second server is started as the user firebird, which needs root";
        const passwd* firebird = ::getpwnam("firebird");
        if (!firebird) return "no user firebird";
        uid_ = firebird->pw_uid;
        gid_ = firebird->pw_gid;
        if (::access(kServerProgram, X_OK) != 0) return std::string(kServerProgram) + " is not installed";
        const fs::path real = ClientRoot();
        if (real.empty()) return "the client library's folder (firebird.msg) was not found under /usr/lib";
        port_ = FreePort();
        if (port_ < 0) return "no free port";

        root_ = fs::temp_directory_path() / ("usuwanie-second-server-" + std::to_string(::getpid()));
        PrivateClientFolder(root_, real, {"firebird.conf", "databases.conf", "firebird.log"});
        fs::create_directories(root_ / "lock");
        // Its own copy: two engines on one security database corrupt its logins.
        fs::copy_file(kSecurityDatabase, root_ / "security3.fdb");
        std::ofstream(root_ / "databases.conf") << "";
        std::ofstream(root_ / "firebird.conf") << "RemoteServicePort = " << port_ << "\n"
                                               << "RemoteBindAddress = localhost\n"
                                               << "SecurityDatabase = " << (root_ / "security3.fdb").string() << "\n";
        for (const fs::path& path :
             {root_, root_ / "lock", root_ / "security3.fdb", root_ / "databases.conf", root_ / "firebird.conf"})
            if (::chown(path.c_str(), uid_, gid_) != 0) return "cannot hand " + path.string() + " to firebird";
        return {};
    }

    // Starts the server and waits until it takes connections. The server is the child of one
    // thread that lives until Remove, and gets SIGKILL when that thread ends: a test process
    // that dies leaves no server behind.
    bool Start() {
        bool started = false;
        OnKeeper([&] { started = StartHere(); });
        return started;
    }

private:
    // Runs `work` on the keeper thread and waits for it.
    void OnKeeper(std::function<void()> work) {
        if (!keeper_.joinable()) keeper_ = std::thread([this] { Keep(); });
        std::unique_lock<std::mutex> guard(mutex_);
        work_ = std::move(work);
        changed_.notify_all();
        changed_.wait(guard, [this] { return !work_; });
    }
    void Keep() {
        std::unique_lock<std::mutex> guard(mutex_);
        for (;;) {
            changed_.wait(guard, [this] { return work_ || leaving_; });
            if (leaving_) return;
            work_();
            work_ = nullptr;
            changed_.notify_all();
        }
    }

    bool StartHere() {
        const std::string log = (root_ / "server.log").string();
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::setenv("FIREBIRD", root_.c_str(), 1);
            ::setenv("FIREBIRD_LOCK", (root_ / "lock").c_str(), 1);
            ::unsetenv("ISC_USER");
            ::unsetenv("ISC_PASSWORD");
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0) ::_exit(126);
            // After the change of user, which clears it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() == 1) ::_exit(125);
            ::execl(kServerProgram, kServerProgram, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            if (const int fd = ConnectToLoopback(port_); fd >= 0) {
                ::close(fd);
                return true;
            }
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

public:
    // Kills it as a crash would, and waits for its end.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill();
    }

    void Remove() {
        Stop();
        if (keeper_.joinable()) {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                leaving_ = true;
            }
            changed_.notify_all();
            keeper_.join();
        }
        if (!root_.empty()) fs::remove_all(root_);
    }

    std::string Log() const {
        std::ifstream in(root_ / "server.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    int Port() const noexcept { return port_; }
    const fs::path& Root() const noexcept { return root_; }
    // "localhost/port:" and the path: through this server.
    std::string Location(const std::string& path) const { return "localhost/" + std::to_string(port_) + ":" + path; }

private:
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    int port_ = -1;
    fs::path root_;
    pid_t pid_ = -1;
    std::thread keeper_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> work_;
    bool leaving_ = false;
};

// Set up before the client library is loaded, which reads its configuration once.
class SecondServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        problem = server.Prepare();
        if (!problem.empty()) return;
        ::setenv("FIREBIRD", server.Root().c_str(), 1);
        if (!server.Start()) problem = "the second server did not start: " + server.Log();
    }
    void TearDown() override { server.Remove(); }

    SecondServer server;
    std::string problem;
};

SecondServerEnvironment* const g_environment =
    static_cast<SecondServerEnvironment*>(::testing::AddGlobalTestEnvironment(new SecondServerEnvironment));

// What each service call answered, for the failure's report: the call, then its error codes.
std::vector<std::string> g_serviceCalls;

void NoteServiceCall(const char* call, const ISC_STATUS* status) {
    std::string note = call;
    ForEachStatusItem(status, [&](const ISC_STATUS* item) {
        if (item[0] == isc_arg_gds && item[1] != 0) note += " " + std::to_string(item[1]);
    });
    g_serviceCalls.push_back(note);
}

std::string Rows(const testsupport::TestDatabase& db) {
    return db.QueryScalar("select count(*) from WWW_USERS_LOGIN;");
}

bool IsOnlineRequest(const std::string& buffer) {
    return buffer.size() >= 6 && static_cast<unsigned char>(buffer[buffer.size() - 5]) == isc_spb_options;
}

class RemovalServerRestartTest : public StartFixture {
protected:
    void SetUp() override {
        g_serviceCalls.clear();
        hooks_.afterServiceCall = NoteServiceCall;
        StartFixture::SetUp();
    }

    // Breaks into the real client library's delete, to kill the server while it runs.
    HookedClientLibrary client_;
    ClientHooks& hooks_ = client_.Hooks();
};

TEST_F(RemovalServerRestartTest, KilledDuringTheDeleteAndStartedAgainTheDatabaseEndsOnline) {
    REQUIRE_SERVER();
    if (!g_environment->problem.empty()) FAIL_IN_CI_OR_SKIP(g_environment->problem);
    SecondServer& server = g_environment->server;
    // On the second server only: the shared one never opens it.
    const testsupport::TestDatabase db(
        LoginTableWithStaleRows(kRows,
                                std::string(testsupport::kCreateLoginTable) +
                                    "\ninsert into WWW_USERS_LOGIN values ('kept-later', current_timestamp + 1);\n"),
        server.Port());
    PointSettingsAt(db.ConnectionString());

    // The kill comes while the server works on the delete, from a thread of its own: the
    // window's thread waits in the delete's call.
    std::thread restarter;
    std::atomic<bool> restarted{false};
    std::atomic<bool> killedInTheDelete{false};
    Clock::time_point startedAgain{};
    hooks_.beforeExecute = [&] {
        if (restarter.joinable()) return;
        restarter = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));  // into the delete
            killedInTheDelete = true;
            server.Kill();
            std::this_thread::sleep_for(kRestartDelay);
            startedAgain = Clock::now();
            restarted = server.Start();
        });
    };
    Clock::time_point online{};
    hooks_.afterServiceStart = [&](const std::string& buffer, bool succeeded) {
        if (succeeded && IsOnlineRequest(buffer)) online = Clock::now();
    };

    Start(Password());
    if (restarter.joinable()) restarter.join();

    ASSERT_TRUE(killedInTheDelete) << "the run never reached its delete: " << ::testing::PrintToString(BoxTexts());
    ASSERT_TRUE(restarted) << server.Log();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFailure}) << "the delete was not cut by the kill";
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(db.IsShutDown()) << "the run left the database shut down:" << db.Attributes();
    ASSERT_NE(online, Clock::time_point{})
        << "no online request got through; the service calls answered: " << ::testing::PrintToString(g_serviceCalls);
    const auto afterRestart = std::chrono::duration_cast<std::chrono::milliseconds>(online - startedAgain);
    std::printf("online request through %lld ms after the server was started again\n",
                static_cast<long long>(afterRestart.count()));
    EXPECT_LT(afterRestart, std::chrono::seconds(15));
    EXPECT_EQ(Rows(db), std::to_string(kRows + 1)) << "the cut delete was not undone";

    // The same window's next START does the job.
    hooks_.beforeExecute = nullptr;
    hooks_.afterServiceStart = nullptr;
    app_.boxes.clear();
    Start(Password());

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSuccess});
    EXPECT_TRUE(app_.exceptions.empty()) << app_.exceptions.front();
    EXPECT_FALSE(db.IsShutDown()) << db.Attributes();
    EXPECT_EQ(Rows(db), "1");
}

}  // namespace
