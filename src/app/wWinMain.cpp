// Entry point on Windows.

#include "ProcessProtection.h"
#include "Program.h"
#include "WindowsApi.h"

// None of the four start arguments is used: the show request reaches the first ShowWindow
// through the process's start-up information, and no command line changes anything.
int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
    platform::KeepMemoryPrivate();
    return RunProgram();
}
