/*
 * Runs the form on a local TApplication and passes on RunApplication's result.
 */
#include "Program.h"

#include "EntryPoint.h"
#include "Forms.h"
#include "uMain.h"

int RunProgram() {
    TApplication application;
    return RunApplication(application, FMain);
}
