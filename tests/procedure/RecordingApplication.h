#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"

// The application object with its message box and exception display replaced by records, so
// that a run of START can be driven and watched without anybody at the screen.
class RecordingApplication : public TApplication {
public:
    struct Box {
        std::string text;
        std::string caption;
        int flags;
    };

    // The one application object of the test process.
    static RecordingApplication& Instance();

    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    void ShowException(const Exception& failure) override;

    std::vector<Box> boxes;
    std::vector<std::string> exceptions;
    // Runs while a box is "shown", before it is dismissed.
    std::function<void(const std::string& text)> whileShown;

private:
    RecordingApplication(int& argc, char** argv);
};
