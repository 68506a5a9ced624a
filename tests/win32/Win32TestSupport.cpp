/*
 * Drives real windows from the test's own thread and reads back what they show. Keys and mouse
 * events enter through SendInput, and the queue is then pumped, so a helper returns after the
 * windows have had their messages. A message box holds its caller in a loop of its own, so
 * WithBoxes arms a timer first: ReadBox runs from inside that loop, records the box in the
 * BoxWatch that currentWatch points to, and posts OK so that the held call can return.
 */
#include "Win32TestSupport.h"

#include <chrono>
#include <thread>

namespace win32_test {

namespace {

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    Send(input);
}

struct BoxWatch {
    std::vector<HWND> watch;
    std::vector<ShownBox> boxes;
};

// The watch of the boxes that the timer below reads; one at a time, on the test's thread.
thread_local BoxWatch* currentWatch = nullptr;

// A static control of icon type counts only when it is visible and really holds an image; an empty
// or hidden one does not.
bool HasIcon(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (std::wstring_view(name) == L"Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
            SendMessageW(child, STM_GETICON, 0, 0) != 0) {
            return true;
        }
    }
    return false;
}

int ButtonCount(HWND box) {
    int count = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (std::wstring_view(name) == L"Button" && IsWindowVisible(child)) ++count;
    }
    return count;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring_view(name) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Runs every 50 ms while a watch is set; a tick that finds no visible dialog on this thread does
// nothing.
void CALLBACK ReadBox(HWND, UINT, UINT_PTR, DWORD) {
    if (!currentWatch) return;
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    ShownBox shown;
    shown.caption = ui_detail::WindowText(box);
    shown.text = ui_detail::WindowText(GetDlgItem(box, 0xFFFF));
    shown.icon = HasIcon(box);
    shown.buttons = ButtonCount(box);
    shown.owner = GetWindow(box, GW_OWNER);
    for (HWND window : currentWatch->watch) shown.enabled.push_back(IsWindowEnabled(window) != FALSE);
    currentWatch->boxes.push_back(shown);
    // Posted, not sent, so that the box's own loop handles it after this callback. Posted messages
    // come out of the queue before timer ticks, so the same box is not recorded again.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

void Pump() {
    // Five empty looks in a row, 10 ms apart, end the loop; a message in between starts the count
    // again, so late input and repaints are still caught.
    int idle = 0;
    while (idle < 5) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            idle = 0;
            ui_detail::DispatchQueued(message);
        } else {
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ui_detail::DispatchQueued(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

void PressKey(WORD key, bool shift) {
    // Shift goes down before the key and up after it, so that the key's whole press is seen as
    // shifted.
    if (shift) SendKey(VK_SHIFT, false);
    SendKey(key, false);
    Pump();
    SendKey(key, true);
    if (shift) SendKey(VK_SHIFT, true);
    Pump();
}

void KeyDown(WORD key) {
    SendKey(key, false);
    Pump();
}

void KeyUp(WORD key) {
    SendKey(key, true);
    Pump();
}

void MoveMouse(HWND window, int x, int y) {
    POINT at{x, y};
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
    // A relative move by nothing, sent as real input after the pointer has been placed.
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = 0;
    input.mi.dy = 0;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    Send(input);
    Pump();
}

void MouseButton(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    Send(input);
    Pump();
}

std::vector<ShownBox> WithBoxes(const std::function<void()>& show, std::vector<HWND> watch) {
    BoxWatch boxWatch{std::move(watch), {}};
    currentWatch = &boxWatch;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &ReadBox);
    show();
    KillTimer(nullptr, timer);
    // Cleared before `boxWatch` goes out of scope: a tick that is dispatched late then finds null
    // and returns.
    currentWatch = nullptr;
    return boxWatch.boxes;
}

COLORREF PixelOf(HWND window, int x, int y) {
    // Painted at once, so that the pixel read below shows the current state and not an earlier
    // one.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

}  // namespace win32_test
