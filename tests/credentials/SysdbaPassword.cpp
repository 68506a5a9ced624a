/*
 * Gets the password by running the reader program in a child process and collecting its standard
 * output through a pipe. The parent reads to the end of the output before it waits for the child,
 * so a child blocked on a full pipe cannot stall both. A failed start, a non-zero exit status or
 * empty output gives no password.
 */
#include "SysdbaPassword.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace credentials {
namespace {

// The one reader of the password, shared with the shell and Python scripts.
constexpr char kReader[] = USUWANIE_SYSDBA_PASSWORD_READER;

class Pipe {
public:
    Pipe() {
        if (pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool Open() const { return ends_[0] >= 0; }
    int Read() const { return ends_[0]; }
    int Write() const { return ends_[1]; }
    void CloseRead() { Close(ends_[0]); }
    void CloseWrite() { Close(ends_[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) close(fd);
        // Marks the end as closed, so the destructor does not close a number that may by now
        // belong to another file.
        fd = -1;
    }
    int ends_[2] = {-1, -1};
};

}  // namespace

std::optional<std::string> SysdbaPassword(const std::string& file) {
    Pipe out;
    if (!out.Open()) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        // Only the copy on standard output survives the exec: both ends are close-on-exec.
        dup2(out.Write(), STDOUT_FILENO);
        execl(kReader, kReader, file.c_str(), static_cast<char*>(nullptr));
        // Reached only when the exec fails. _exit skips the exit handlers and stream buffers
        // copied from the parent.
        _exit(127);
    }
    // While the parent holds a write end, read would never report the end of the output.
    out.CloseWrite();
    std::string password;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(out.Read(), buffer, sizeof buffer);
        if (got > 0) {
            password.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // Zero is the end of the output; an interrupted read is repeated, and other errors end
            // the loop.
            break;
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    // Just one line end is dropped, so other trailing characters stay part of the password.
    if (!password.empty() && password.back() == '\n') password.pop_back();
    if (password.empty()) return std::nullopt;
    return password;
}

}  // namespace credentials
