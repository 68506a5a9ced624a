#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"

// An application object whose boxes and exception display are recorded instead of shown; with
// `realBoxes` the message boxes are shown for real as well.
class RecordingApplication : public TApplication {
public:
    struct Box {
        std::string text;
        std::string caption;
        int flags;
    };

    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    void ShowException(const Exception& failure) override;

    std::vector<Box> boxes;
    std::vector<std::string> exceptions;
    bool realBoxes = false;
};

// The native window of a form, found by the form's name.
QWidget* WindowNamed(const QString& name);
// A control of a window, found by its name; fails the test when missing.
QWidget* ChildNamed(QWidget* window, const QString& name);

// Shows the window and waits until it is active.
bool ShowAndActivate(QWidget* window);

// Runs `whileShown` once the next modal box is up, then dismisses it with Enter. Returns
// immediately; the box shows when the test triggers it.
void DismissNextBox(std::function<void(QWidget* box)> whileShown = {});

// Types `text` into `widget` as key presses, one per character, non-Latin letters included.
void TypeText(QWidget* widget, const QString& text);

// The colour of one pixel of a widget as drawn now.
QColor PixelOf(QWidget* widget, int x, int y);
