#pragma once

// Driving the Win32 window layer from inside the test process: the queue pumped the way the
// message loop does it, keys and the mouse through SendInput, and the boxes inspected while
// they are shown.

#include <functional>
#include <string>
#include <vector>

#include "WindowLayer.h"

namespace win32_test {

// Runs the message loop's step until the queue has been empty for a moment.
void Pump();
// Pumps until `done` holds or about two seconds have passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done);

// A key pressed and released (with Shift held around it when `shift`); every key sent is
// released again, since a key left down stays down for the next test.
void PressKey(WORD key, bool shift = false);
// One key's press or release alone, as a held key's repeats come.
void KeyDown(WORD key);
void KeyUp(WORD key);
// The pointer to a point of `window`'s inner area, and the left button down or up there.
void MoveMouse(HWND window, int x, int y);
void MouseButton(bool down);

// A message box as it was while shown.
struct ShownBox {
    std::string caption;
    std::string text;
    bool icon = false;
    int buttons = 0;
    HWND owner = nullptr;
    // Whether these windows were enabled while the box was shown.
    std::vector<bool> enabled;
};

// Runs `show`, which opens message boxes; each box is read and dismissed with OK as soon as it
// is up. `watch` lists windows whose enabled state is noted while a box is shown.
std::vector<ShownBox> WithBoxes(const std::function<void()>& show, std::vector<HWND> watch = {});

// The colour of one pixel of a window's inner area, as painted.
COLORREF PixelOf(HWND window, int x, int y);

}  // namespace win32_test
