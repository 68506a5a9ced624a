// Preloaded into a Qt program on the xcb platform: the first image that the program sends to
// the X server is its first paint. At that moment the shim writes the time (CLOCK_MONOTONIC,
// nanoseconds), the process's peak resident memory (VmHWM, KiB) and the name of the call to
// the file named by BENCH_PAINT_OUT, and ends the process.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long PeakResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

[[noreturn]] void FirstPaint(const char* call) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long kib = PeakResidentKiB();
    if (const char* path = std::getenv("BENCH_PAINT_OUT")) {
        char text[128];
        const int length = std::snprintf(text, sizeof text, "%lld %ld %s\n",
                                         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, kib, call);
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0 && length > 0) {
            [[maybe_unused]] const ssize_t written = write(fd, text, static_cast<std::size_t>(length));
            close(fd);
        }
    }
    _exit(0);
}

}  // namespace

// The image uploads that Qt's xcb backing store makes (through MIT-SHM, or plain, via
// libxcb-image). Their arguments are not needed: the process ends at the first one.
extern "C" {
__attribute__((visibility("default"))) void xcb_shm_put_image() { FirstPaint("xcb_shm_put_image"); }
__attribute__((visibility("default"))) void xcb_shm_put_image_checked() { FirstPaint("xcb_shm_put_image_checked"); }
__attribute__((visibility("default"))) void xcb_put_image() { FirstPaint("xcb_put_image"); }
__attribute__((visibility("default"))) void xcb_put_image_checked() { FirstPaint("xcb_put_image_checked"); }
__attribute__((visibility("default"))) void xcb_image_put() { FirstPaint("xcb_image_put"); }
}
