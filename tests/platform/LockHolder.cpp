// Takes the machine-wide lock named by its argument, says "held" (or "refused") on its standard
// output and waits to be ended, holding it: the other process of the lock tests.

#include <cstdio>

#include "MachineLock.h"
#include "WindowsApi.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    platform::MachineLock lock;
    const bool held = lock.TryAcquire(argv[1]);
    std::puts(held ? "held" : "refused");
    std::fflush(stdout);
    if (!held) return 1;
    for (;;) ::Sleep(INFINITE);
}
