// Entry point: the one window, the message loop, and every failure that reaches the top.

#include "Forms.h"
#include "uMain.h"

// The command line is not read: nothing in the program depends on it.
int main() {
    TApplication application;
    try {
        application.Initialize();
        application.CreateForm(FMain);
        application.Run();
    } catch (const Exception& failure) {
        application.ShowException(failure);
    } catch (...) {
        application.ShowException(Exception(std::string()));
    }
    return 0;
}
