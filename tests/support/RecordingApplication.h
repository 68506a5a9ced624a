#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"

// The application object with its message box and exception display recorded instead of
// shown, so that the window can be driven and watched without anybody at the screen.
class RecordingApplication : public TApplication {
public:
    struct Box {
        std::string text;
        std::string caption;
        int flags;
    };

    // Over a Qt application that the test runner made already.
    RecordingApplication() = default;
    // Making its own, for test runners that have none.
    RecordingApplication(int& argc, char** argv) : TApplication(argc, argv) {}

    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    void ShowException(const Exception& failure) override;

    std::vector<Box> boxes;
    std::vector<std::string> exceptions;
    // Runs while a box is "shown", before it is dismissed.
    std::function<void(const std::string& text)> whileShown;
    // Shows the message boxes for real as well.
    bool realBoxes = false;
};
