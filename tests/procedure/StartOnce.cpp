// One copy of the program's window that presses START once with the local server's SYSDBA
// password, at the moment its starter says so, and tells what it showed. Settings come from
// XDG_CONFIG_HOME.
//
// Usage: start_once FIFO. It says "ready" on its standard output, then waits until it can read
// one byte from the named pipe FIFO; after the run it prints "box: " and each message box's
// text, "exception: " and each text of the exception display (line breaks as "\n"), then "end".

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "OneLine.h"
#include "RecordingApplication.h"
#include "SysdbaPassword.h"
#include "uMain.h"

using procedure_test::OneLine;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: start_once FIFO\n", stderr);
        return 2;
    }
    RecordingApplication application(argc, argv);
    TFMain window(&application);
    FMain = &window;
    window.EPasswd->SetText(credentials::SysdbaPassword().value_or(""));

    std::puts("ready");
    std::fflush(stdout);
    const int go = ::open(argv[1], O_RDONLY);
    char byte = 0;
    if (go < 0 || ::read(go, &byte, 1) != 1) {
        std::puts("no start signal");
        return 3;
    }
    ::close(go);

    try {
        window.dxButton1->Click();
    } catch (...) {
        application.HandleException(std::current_exception());
    }
    for (const auto& box : application.boxes) std::printf("box: %s\n", OneLine(box.text).c_str());
    for (const auto& text : application.exceptions) std::printf("exception: %s\n", OneLine(text).c_str());
    std::puts("end");
    std::fflush(stdout);
    FMain = nullptr;
    return 0;
}
