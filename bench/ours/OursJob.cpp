// The utility's own START, run as the window runs it, with every message box answered at once.
// The client library is reached through a tap that times each call, which gives the
// breakdown by step; the rest of the time is the procedure's and the components' own.
// The database location comes from the settings store, as for the utility (XDG_CONFIG_HOME).
// Prints one line of JSON; with --trace FILE it also writes the calls (password masked).
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "ApiTap.h"
#include "Breakdown.h"
#include "ClientLibrary.h"
#include "Forms.h"
#include "Sysdba.h"
#include "uMain.h"

namespace {

const char kSuccess[] = "Proces przebiegł pomyślnie!";

// Answers every box with OK at once and keeps its text.
class AnsweringApplication : public TApplication {
public:
    using TApplication::TApplication;

    int MessageBox(const std::string& text, const std::string& /*caption*/, int /*flags*/) override {
        boxes.push_back(text);
        return idOk;
    }
    void ShowException(const Exception& failure) override { boxes.push_back("exception: " + failure.Message()); }

    std::vector<std::string> boxes;
};

}  // namespace

int main(int argc, char** argv) {
    const bool tracing = argc == 3 && std::string(argv[1]) == "--trace";
    if (argc != 1 && !tracing) {
        std::cerr << "usage: bench_ours [--trace FILE]\n";
        return 2;
    }
    try {
        const std::string password = bench::SysdbaPassword();
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        AnsweringApplication application(qtArgc, qtArgv);
        const ClientLibrary::Override tap(bench::ApiTap::Install(ClientLibrary::Acquire(), password));
        application.CreateForm(FMain);
        FMain->EPasswd->SetText(password);

        const double start = bench::Now();
        FMain->BStartClick(FMain->dxButton1);
        const double end = bench::Now();

        if (tracing) {
            std::ofstream trace(argv[2]);
            bench::ApiTap::WriteTrace(trace);
        }
        if (application.boxes != std::vector<std::string>{kSuccess}) {
            std::cerr << "bench_ours: the run did not succeed; boxes shown:\n";
            for (const std::string& box : application.boxes) std::cerr << "  " << box << '\n';
            return 1;
        }
        std::cout << bench::JobReport(end - start, bench::ApiTap::Calls()) << std::endl;
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "bench_ours: " << failure.what() << '\n';
        return 1;
    }
}
