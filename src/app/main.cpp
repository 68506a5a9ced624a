// Entry point: the one window, the message loop, and every failure that reaches the top.

#include "EntryPoint.h"
#include "Forms.h"
#include "uMain.h"

// The command line is not read: nothing in the program depends on it.
int main() {
    TApplication application;
    return RunApplication(application, FMain);
}
