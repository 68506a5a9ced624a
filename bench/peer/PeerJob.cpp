// The job as an administrator does it by hand with Firebird's own tools, each its own
// process: fbsvcmgr shuts the database down, isql-fb deletes and commits, fbsvcmgr brings the
// database online. The tools get SYSDBA's credentials in their own environment only. Prints
// one line of JSON with the whole time and each tool's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ApiTap.h"
#include "LoginTable.h"
#include "Sysdba.h"

extern char** environ;

namespace {

const std::string kScript = std::string(testsupport::kDeleteStaleLogins) + ";\ncommit;\n";

// This process's environment without any credentials, plus SYSDBA's for the tools.
std::vector<std::string> ToolEnvironment(const std::string& password) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("ISC_USER=", 0) == 0 || text.rfind("ISC_PASSWORD=", 0) == 0) continue;
        entries.push_back(text);
    }
    entries.push_back("ISC_USER=SYSDBA");
    entries.push_back("ISC_PASSWORD=" + password);
    return entries;
}

// Runs a tool found on PATH, its output into `log`; fails when it does not exit with 0.
void Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
         const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(arguments[0] + ": " + std::strerror(spawned));
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream output(log);
        throw std::runtime_error(arguments[0] + " failed:\n" + std::string(std::istreambuf_iterator<char>(output), {}));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bench_peer DATABASE_FILE WORK_FOLDER\n";
        return 2;
    }
    try {
        const std::string file = argv[1];
        const std::string folder = argv[2];
        const std::vector<std::string> environment = ToolEnvironment(bench::SysdbaPassword());
        const std::string script = folder + "/peer-delete.sql";
        const std::string log = folder + "/peer-tools.log";
        std::ofstream(script) << kScript;
        std::ofstream{log, std::ios::trunc};

        const std::string service = "localhost:service_mgr";
        const double start = bench::Now();
        Run({"fbsvcmgr", service, "action_properties", "dbname", file, "prp_shutdown_db", "0"}, environment, log);
        const double shutDown = bench::Now();
        Run({"isql-fb", "-q", "-b", "-i", script, "localhost:" + file}, environment, log);
        const double deleted = bench::Now();
        Run({"fbsvcmgr", service, "action_properties", "dbname", file, "prp_db_online"}, environment, log);
        const double end = bench::Now();

        std::printf(
            "{\"total\": %.6f, \"steps\": {\"fbsvcmgr shutdown\": %.6f, \"isql-fb delete and commit\": %.6f, "
            "\"fbsvcmgr online\": %.6f}}\n",
            end - start, shutDown - start, deleted - shutDown, end - deleted);
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "bench_peer: " << failure.what() << '\n';
        return 1;
    }
}
