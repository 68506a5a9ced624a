// Entry point on POSIX systems.

#include "ProcessProtection.h"
#include "Program.h"

// The command line is not read: nothing in the program depends on it.
int main() {
    // Before the password can be typed. A refusal leaves the system's defaults: the program runs.
    platform::KeepMemoryPrivate();
    return RunProgram();
}
