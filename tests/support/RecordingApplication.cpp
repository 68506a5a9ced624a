/*
 * Stores each box before calling whileShown, so the callback already finds it, and answers idOk
 * unless realBoxes is set.
 */
#include "RecordingApplication.h"

int RecordingApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    boxes.push_back({text, caption, flags});
    if (whileShown) whileShown(text);
    return realBoxes ? TApplication::MessageBox(text, caption, flags) : idOk;
}

void RecordingApplication::ShowException(const Exception& failure) { exceptions.push_back(failure.Message()); }
