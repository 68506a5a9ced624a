#pragma once

#include <string>

#include "Exception.h"
#include "Forms.h"

// What the entry point does with the application object: initialise it, create the main form
// of class TMainForm in `mainForm`, run the loop. A failure that reaches here goes to the
// exception display: an Exception as it is, anything else as an Exception with an empty
// message. The result is the exit code, 0 on every path.
template <class TMainForm>
int RunApplication(TApplication& application, TMainForm*& mainForm) {
    try {
        application.Initialize();
        application.CreateForm(mainForm);
        application.Run();
    } catch (const Exception& failure) {
        application.ShowException(failure);
    } catch (...) {
        application.ShowException(Exception(std::string()));
    }
    return 0;
}
