// The real program started with each show command that a shortcut ("Normal window",
// "Minimised", "Maximised"), `start /min` or `start /max`, or any other launcher can hand it
// through STARTUPINFO: the window comes up centred at its design size, or, minimised, as the
// iconic task-bar entry that brings the same window back. usuwanie.exe and the stand-in
// gds32.dll lie beside this test program.

#include <gtest/gtest.h>

#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

constexpr DWORD kDeadlineMs = 10000;

struct Windows {
    DWORD process = 0;
    HWND form = nullptr;
    HWND application = nullptr;
};

BOOL CALLBACK FindWindowsOf(HWND window, LPARAM found) {
    auto& windows = *reinterpret_cast<Windows*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != windows.process) return TRUE;
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wstring(name) == L"UsuwanieForm") windows.form = window;
    if (std::wstring(name) == L"UsuwanieApplication") windows.application = window;
    return TRUE;
}

Windows WindowsOf(DWORD process) {
    Windows windows;
    windows.process = process;
    EnumWindows(&FindWindowsOf, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Polls `done` until it holds or the deadline passes; returns `done()`.
template <class Done>
bool WaitFor(Done done) {
    const ULONGLONG end = GetTickCount64() + kDeadlineMs;
    while (!done() && GetTickCount64() < end) Sleep(20);
    return done();
}

std::wstring ProgramBesideThis() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"usuwanie.exe";
}

// The form as it is shown: visible, neither iconic nor maximised, its frame centred on the
// primary screen and its inner area the design's 264 x 91.
void ExpectCentredAtDesignSize(HWND form) {
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_FALSE(IsIconic(form));
    EXPECT_FALSE(IsZoomed(form));
    RECT frame{};
    GetWindowRect(form, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, 264);
    EXPECT_EQ(client.bottom, 91);
}

enum class Shown { Normally, Minimised };

struct ShowCase {
    const char* name;
    int command;  // wShowWindow, or -1 for no STARTF_USESHOWWINDOW
    Shown shown;
};

class ShowCommandTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowCommandTest, WindowComesUpAsTheShowCommandAsks) {
    const ShowCase& row = GetParam();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (row.command >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(row.command);
    }
    PROCESS_INFORMATION started{};
    std::wstring program = ProgramBesideThis();
    ASSERT_TRUE(
        CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        << "cannot start usuwanie.exe beside the test program, error " << GetLastError();
    CloseHandle(started.hThread);
    const DWORD process = started.dwProcessId;

    // The loop waits for input once the window is up, or the task-bar entry alone.
    EXPECT_EQ(WaitForInputIdle(started.hProcess, kDeadlineMs), 0u);
    Windows windows;
    ASSERT_TRUE(WaitFor([&] {
        windows = WindowsOf(process);
        return windows.form && windows.application && (IsWindowVisible(windows.form) || IsIconic(windows.application));
    })) << "neither the window nor an iconic task-bar entry came up";

    if (row.shown == Shown::Normally) {
        ExpectCentredAtDesignSize(windows.form);
    } else {
        EXPECT_TRUE(IsIconic(windows.application)) << "the task-bar entry is not minimised";
        EXPECT_FALSE(IsWindowVisible(windows.form)) << "the window shows although the start asked for minimised";
        // Restored from the task bar: the window, as a normal start shows it.
        ShowWindow(windows.application, SW_RESTORE);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(windows.form) != FALSE; })) << "no window after the restore";
        ExpectCentredAtDesignSize(windows.form);
    }

    PostMessageW(windows.form, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(started.hProcess, kDeadlineMs), WAIT_OBJECT_0) << "the program did not end";
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(started.hProcess, &code);
    EXPECT_EQ(code, 0u);
    if (code == STILL_ACTIVE) TerminateProcess(started.hProcess, 1);
    CloseHandle(started.hProcess);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ShowCommandTest,
    ::testing::Values(ShowCase{"NoShowCommand", -1, Shown::Normally}, ShowCase{"Hide", SW_HIDE, Shown::Normally},
                      ShowCase{"ShowNormal", SW_SHOWNORMAL, Shown::Normally},
                      ShowCase{"ShowMinimized", SW_SHOWMINIMIZED, Shown::Minimised},
                      ShowCase{"ShowMaximized", SW_SHOWMAXIMIZED, Shown::Normally},
                      ShowCase{"ShowNoActivate", SW_SHOWNOACTIVATE, Shown::Normally},
                      ShowCase{"Show", SW_SHOW, Shown::Normally}, ShowCase{"Minimize", SW_MINIMIZE, Shown::Minimised},
                      ShowCase{"ShowMinNoActive", SW_SHOWMINNOACTIVE, Shown::Minimised},
                      ShowCase{"ShowNA", SW_SHOWNA, Shown::Normally}, ShowCase{"Restore", SW_RESTORE, Shown::Normally},
                      ShowCase{"ShowDefault", SW_SHOWDEFAULT, Shown::Normally},
                      ShowCase{"ForceMinimize", SW_FORCEMINIMIZE, Shown::Minimised}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
