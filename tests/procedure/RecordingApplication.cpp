/*
 * Stands in for the GUI application: message boxes and exceptions go into lists for tests to
 * inspect, and no box waits for a user.
 */
#include "RecordingApplication.h"

RecordingApplication& RecordingApplication::Instance() {
    static int argc = 1;
    static char name[] = "usuwanie_tests";
    static char* argv[] = {name, nullptr};
    static RecordingApplication* application = new RecordingApplication(argc, argv);
    return *application;
}

RecordingApplication::RecordingApplication(int& argc, char** argv) : TApplication(argc, argv) {}

int RecordingApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    boxes.push_back({text, caption, flags});
    // Called after recording, so the hook already finds this box in the list.
    if (whileShown) whileShown(text);
    return 1;  // OK
}

void RecordingApplication::ShowException(const Exception& failure) { exceptions.push_back(failure.Message()); }
