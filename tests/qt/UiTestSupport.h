#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "RecordingApplication.h"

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
