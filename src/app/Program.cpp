#include "Program.h"

#include "Forms.h"
#include "uMain.h"

int RunProgram() {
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
