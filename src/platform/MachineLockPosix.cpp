#include "MachineLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Exception.h"

namespace platform {

namespace {

const char kLockFolder[] = "/run/lock/";

[[noreturn]] void Fail(const std::string& path, int error) {
    throw Exception("Cannot open the lock file " + path + ": " + std::strerror(error));
}

// The lock file, made when missing and readable by every user, so that the copies of all
// users meet on the same file: flock needs no more than a descriptor open for reading. The
// folder is shared by every user and sticky, and there the system may refuse to open with
// O_CREAT a file that another user owns (fs.protected_regular), so an existing file is opened
// without it.
int OpenLockFile(const std::string& path) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) return fd;
        if (errno != ENOENT) Fail(path, errno);
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            ::fchmod(fd, 0644);  // whatever the umask took away
            return fd;
        }
        if (errno != EEXIST) Fail(path, errno);
        // Another process made it in between: open that one.
    }
    Fail(path, EAGAIN);
}

}  // namespace

bool MachineLock::TryAcquire(std::string_view name) {
    Release();
    const std::string path = kLockFolder + ObjectName(name) + ".lock";
    for (;;) {
        const int fd = OpenLockFile(path);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return false;
            throw Exception("Cannot lock the file " + path + ": " + std::strerror(error));
        }
        // The holder before removed the file as it let go: the lock of a removed file is
        // nobody's business, so it is taken again on the file that the path names now.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            descriptor_ = fd;
            path_ = path;
            return true;
        }
        ::close(fd);
    }
}

void MachineLock::Release() noexcept {
    if (descriptor_ < 0) return;
    // Removed while still locked, so that lock files do not pile up; a process that opened it
    // meanwhile finds it gone once it holds its lock, and goes again. Only its owner can
    // remove it from the shared folder: another user's file stays.
    ::unlink(path_.c_str());
    ::close(descriptor_);
    descriptor_ = -1;
    path_.clear();
}

bool MachineLock::Held() const noexcept { return descriptor_ >= 0; }

}  // namespace platform
