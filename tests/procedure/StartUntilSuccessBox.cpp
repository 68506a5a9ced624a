// Presses START with the local server's SYSDBA password and stays inside the success box
// until it is killed, the way a user who walked away from the box leaves the program. Says
// "shown" on its standard output when the box is up. Settings come from XDG_CONFIG_HOME.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "RecordingApplication.h"
#include "SysdbaPassword.h"
#include "uMain.h"

namespace {

const char kSuccess[] = "Proces przebiegł pomyślnie!";

}  // namespace

int main(int argc, char** argv) {
    RecordingApplication application(argc, argv);
    application.whileShown = [](const std::string& text) {
        if (text != kSuccess) return;
        std::puts("shown");
        std::fflush(stdout);
        for (;;) ::pause();
    };
    TFMain window(&application);
    FMain = &window;
    window.EPasswd->SetText(credentials::SysdbaPassword().value_or(""));
    try {
        window.dxButton1->Click();
    } catch (...) {
        std::puts("the run failed");
    }
    for (const auto& box : application.boxes) std::printf("box: %s\n", box.text.c_str());
    FMain = nullptr;
    return 1;
}
