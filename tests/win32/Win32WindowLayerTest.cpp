// The Win32 window layer in process under Wine: the real windows, read back through Win32.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ButtonFace.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Win32TestSupport.h"
#include "WindowLayer.h"
#include "uMain.h"

namespace {

using namespace win32_test;

// The title this test program's file name gives (CMake names it Win32UI.Tests.exe).
const char kOwnTitle[] = "Win32ui";

// The main window as it must come out at each density, at start-up and after a move to a
// monitor of it. At 96 pixels per inch the design: client 264 x 91, text 13 high. At 120 and at
// 144 the font's height -11 becomes -14 and -17, both of which Wine's MS Sans Serif draws 16
// pixels high, so every length grows by 16 over the design text height 13, rounded, at either
// density.
struct DensityLayout {
    // The key that LayoutAt looks for; each density has one row.
    int density;
    // Negative, as in LOGFONT: the height of the characters without the leading above them, which
    // is why `textHeight` is larger than its absolute value at 96 and 120.
    LONG fontHeight;
    LONG textHeight;
    SIZE client;
    POINT label;    // Label1's top left corner; it is as wide as its text and one text high
    RECT password;  // EPasswd, one line high: the text height and 8
    RECT start;     // dxButton1
    RECT close;     // BZamknij
};
// Left, top, width and height are each scaled and rounded, and the right and bottom edges follow
// from them. With text 16 high, dxButton1 gets 88 * 16 / 13 = 108.3, so 108, for both left and
// width, hence right 216; top 56 gives 69 and height 25 gives 31, hence bottom 100. EPasswd's top
// 24 gives 29.5, rounded to 30, and its height is 16 + 8 = 24, hence bottom 54.
const DensityLayout kDensityLayouts[] = {
    {.density = 96,
     .fontHeight = -11,
     .textHeight = 13,
     .client = {264, 91},
     .label = {8, 8},
     .password = {8, 24, 257, 45},
     .start = {88, 56, 176, 81},
     .close = {196, 56, 256, 81}},
    {.density = 120,
     .fontHeight = -14,
     .textHeight = 16,
     .client = {325, 112},
     .label = {10, 10},
     .password = {10, 30, 316, 54},
     .start = {108, 69, 216, 100},
     .close = {241, 69, 315, 100}},
    {.density = 144,
     .fontHeight = -17,
     .textHeight = 16,
     .client = {325, 112},
     .label = {10, 10},
     .password = {10, 30, 316, 54},
     .start = {108, 69, 216, 100},
     .close = {241, 69, 315, 100}},
};

// The expected layout at `density`; nullptr when the table has none.
const DensityLayout* LayoutAt(int density) {
    // The result points into the constant table, so it stays valid for the whole run. The callers
    // assert that it is not null before reading it, which turns a density without a row into a
    // clear failure.
    for (const DensityLayout& layout : kDensityLayouts)
        if (layout.density == density) return &layout;
    return nullptr;
}

// A small window like the program's: a password box and two buttons with the program's colours.
class SampleForm : public TForm {
public:
    // The controls are made in the order in which the focus test expects Tab to visit them: the
    // password box, START, then the other button. They get the form as owner and are not deleted
    // here.
    explicit SampleForm(TComponent* owner) : TForm(owner) {
        SetCaption("Próbka");
        SetBorderStyle(bsSingle);
        SetBorderIcons(biSystemMenu);
        SetPosition(poScreenCenter);
        SetClientWidth(200);
        SetClientHeight(90);
        Edit = new TcxTextEdit(this);
        Edit->SetBounds(8, 8, 150, 21);
        Edit->Properties().SetEchoMode(eemPassword);
        Edit->Properties().SetPasswordChar('*');
        Button = new TdxButton(this);
        Button->SetBounds(8, 50, 88, 25);
        Button->SetCaption("START");
        // These colours reach the expected pixels through Button->Colors(), so the face tests
        // follow a change made here without numbers of their own.
        Button->SetColorBackgroundTo(clSilver);
        Button->SetColorFocuscFrom(clWhite);
        Button->SetColorHighlightTo(38633);
        // The count goes up before `onPress` runs, so a press whose handler throws is counted as
        // well; the test of a failing handler relies on that.
        Button->OnClick = [this](TObject*) {
            ++presses;
            if (onPress) onPress();
        };
        Other = new TdxButton(this);
        Other->SetBounds(110, 50, 60, 25);
        Other->SetCaption("Inny");
        Other->OnClick = [this](TObject*) { ++otherPresses; };
    }

    TcxTextEdit* Edit;
    TdxButton* Button;
    TdxButton* Other;
    int presses = 0;
    int otherPresses = 0;
    // Set by a test to run inside the click handler; empty means that a press is merely counted.
    // Several tests store lambdas that refer to their local variables, so the button must not be
    // pressed after such a test's body has ended.
    std::function<void()> onPress;
};

// The handle is borrowed: the form or control keeps it, so callers must not destroy it or use it
// after `app_` is reset.
HWND WindowOf(const TForm& form) { return form.Internal().window.get(); }
HWND WindowOf(const TControl& control) { return control.Internal().window.get(); }
DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

// Gives each test a fresh application with the sample form already shown and its messages handled.
// CreateForm fills `form_`, a plain pointer that the fixture does not delete; it is to be used
// only until TearDown resets `app_`.
class Win32WindowLayerTest : public ::testing::Test {
protected:
    // The pointer is moved before the form exists; left over a button, it would give that button
    // the highlighted face. The last step pumps the queue, so that focus and painting have settled
    // when the test's body starts.
    void SetUp() override {
        // The pointer away from where the windows open.
        SetCursorPos(0, 0);
        app_ = std::make_unique<TApplication>();
        app_->CreateForm(form_);
        form_->Show();
        Pump();
    }
    void TearDown() override { app_.reset(); }

    // The application's window is reached as the owner of the form's window, the same relation
    // that Windows uses to keep the form above it.
    HWND ApplicationWindow() const { return GetWindow(WindowOf(*form_), GW_OWNER); }

    std::unique_ptr<TApplication> app_;
    SampleForm* form_ = nullptr;
};

TEST_F(Win32WindowLayerTest, ApplicationWindowOwnsTheFormsAndCarriesTheTitle) {
    HWND application = ApplicationWindow();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(ui_detail::WindowText(application), kOwnTitle);
    EXPECT_EQ(app_->Title(), kOwnTitle);
    // Visible to Windows, for the task-bar entry, and of no size.
    EXPECT_TRUE(IsWindowVisible(application));
    RECT area{};
    GetWindowRect(application, &area);
    EXPECT_EQ(area.right - area.left, 0);
    EXPECT_EQ(area.bottom - area.top, 0);
    EXPECT_EQ(ui_detail::WindowText(WindowOf(*form_)), "Próbka");
}

TEST_F(Win32WindowLayerTest, FixedFormHasCaptionAndWindowMenuOnly) {
    const DWORD style = StyleOf(WindowOf(*form_));
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Testing for non-zero would pass
    // with a border alone, so the masked value is compared with the whole constant.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(Win32WindowLayerTest, FormIsCentredOnThePrimaryScreen) {
    RECT frame{};
    GetWindowRect(WindowOf(*form_), &frame);
    // The frame is centred, not the inner area, and the halves are cut to whole pixels as in
    // TForm::ScreenCenter.
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
}

TEST_F(Win32WindowLayerTest, FocusStartsInThePasswordBoxAndTabWrapsBothWays) {
    EXPECT_TRUE(form_->Edit->Focused());
    // The password box has the focus at the start, so four Tabs go once round and one further: the
    // third wraps from the last control to the first, and the fourth leaves the focus on Button,
    // where the backward list takes over.
    const std::vector<const TControl*> forward = {form_->Button, form_->Other, form_->Edit, form_->Button};
    for (const TControl* expected : forward) {
        PressKey(VK_TAB);
        EXPECT_EQ(GetFocus(), WindowOf(*expected));
    }
    // From Button, Shift+Tab goes to Edit, then wraps to Other, then comes back to Button.
    const std::vector<const TControl*> backward = {form_->Edit, form_->Other, form_->Button};
    for (const TControl* expected : backward) {
        PressKey(VK_TAB, true);
        EXPECT_EQ(GetFocus(), WindowOf(*expected));
    }
}

TEST_F(Win32WindowLayerTest, PasswordBoxShowsStarsAndKeepsTheTextAsTyped) {
    HWND edit = WindowOf(*form_->Edit);
    EXPECT_TRUE(StyleOf(edit) & ES_PASSWORD);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), L'*');
    // The letters' virtual keys are sent without Shift, so they arrive as lower case; the expected
    // "ab3" also shows that the stars are a matter of display and not of the stored text.
    for (WORD key : {WORD('A'), WORD('B'), WORD('3')}) PressKey(key);
    EXPECT_EQ(form_->Edit->Text(), "ab3");
    // UTF-8 inside, UTF-16 in the window.
    form_->Edit->SetText("zażółć");
    // Read straight from the window, so a wrong conversion in SetText cannot be hidden by the
    // opposite mistake in Text().
    wchar_t wide[16] = {};
    GetWindowTextW(edit, wide, 16);
    EXPECT_EQ(std::wstring(wide), L"za\x017C\x00F3\x0142\x0107");
    EXPECT_EQ(form_->Edit->Text(), "zażółć");
}

// A key sent after a number of Tabs: 0 keeps the focus in the password box, 1 puts it on Button.
// `presses` is the expected count for Button; the other button must stay at 0 in each row.
struct KeyCase {
    const char* name;
    int focusTabs;  // Tabs from the password box before the key
    WORD key;
    int presses;
};

class Win32KeyTest : public Win32WindowLayerTest, public ::testing::WithParamInterface<KeyCase> {};

// Enter in the password box must not press a button, as a dialog's default button would be, and
// Esc must neither press one nor close the form. Enter and Space press the button when it has the
// focus.
TEST_P(Win32KeyTest, KeyPressesOnlyTheFocusedButton) {
    const KeyCase& row = GetParam();
    for (int i = 0; i < row.focusTabs; ++i) PressKey(VK_TAB);
    PressKey(row.key);
    EXPECT_EQ(form_->presses, row.presses);
    EXPECT_EQ(form_->otherPresses, 0);
    EXPECT_TRUE(form_->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Win32KeyTest,
    ::testing::Values(KeyCase{.name = "EnterInThePasswordBox", .focusTabs = 0, .key = VK_RETURN, .presses = 0},
                      KeyCase{.name = "EscInThePasswordBox", .focusTabs = 0, .key = VK_ESCAPE, .presses = 0},
                      KeyCase{.name = "EnterOnTheButton", .focusTabs = 1, .key = VK_RETURN, .presses = 1},
                      KeyCase{.name = "SpaceOnTheButton", .focusTabs = 1, .key = VK_SPACE, .presses = 1},
                      KeyCase{.name = "EscOnTheButton", .focusTabs = 1, .key = VK_ESCAPE, .presses = 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Win32WindowLayerTest, EnterHeldDownPressesTheButtonOncePerPress) {
    PressKey(VK_TAB);
    // The second round shows that releasing the key arms the button again: four key-down messages
    // and one release add one press, so the count is 1 after the first round and 2 after the
    // second.
    for (int press = 1; press <= 2; ++press) {
        // Down, then three repeats as the keyboard sends them while the key is held, then up.
        for (int i = 0; i < 4; ++i) KeyDown(VK_RETURN);
        KeyUp(VK_RETURN);
        EXPECT_EQ(form_->presses, press);
    }
}

// Who sends the click: the form's button itself, another child window of the form, or a window
// without a parent. `childOfTheForm` picks the style and parent of the window that is made, and is
// not read when `theButtonItself` is set.
struct SenderCase {
    const char* name;
    bool childOfTheForm;
    bool theButtonItself;
    int presses;
};

class Win32CommandSenderTest : public Win32WindowLayerTest, public ::testing::WithParamInterface<SenderCase> {};

// A BN_CLICKED whose sender carries the button's user data, as any window can: only the form's
// own button presses it.
TEST_P(Win32CommandSenderTest, OnlyTheFormsOwnButtonIsPressed) {
    const SenderCase& row = GetParam();
    HWND form = WindowOf(*form_);
    HWND sender = WindowOf(*form_->Button);
    // Declared outside the block below so that the window it owns still exists when the message
    // that names it as sender is handled.
    ui_detail::WindowHandle stranger;
    if (!row.theButtonItself) {
        stranger.reset(CreateWindowExW(0, L"BUTTON", L"", row.childOfTheForm ? WS_CHILD : WS_POPUP, 0, 0, 10, 10,
                                       row.childOfTheForm ? form : nullptr, nullptr, GetModuleHandleW(nullptr),
                                       nullptr));
        ASSERT_NE(stranger.get(), nullptr);
        // The stranger now carries the same user data as the real button. A form that took its
        // control from there without asking whose window it is would press the button, and
        // `presses` would be 1 instead of 0.
        SetWindowLongPtrW(stranger.get(), GWLP_USERDATA, GetWindowLongPtrW(sender, GWLP_USERDATA));
        sender = stranger.get();
    }
    // Built as Windows builds a button's notification: the control's id in the low word,
    // BN_CLICKED in the high word, the sender's handle in lParam. Sent on the window's own thread,
    // it has been handled when the call returns.
    SendMessageW(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(sender), BN_CLICKED), reinterpret_cast<LPARAM>(sender));
    Pump();
    EXPECT_EQ(form_->presses, row.presses);
}

INSTANTIATE_TEST_SUITE_P(
    Senders, Win32CommandSenderTest,
    ::testing::Values(
        SenderCase{.name = "TheFormsButton", .childOfTheForm = true, .theButtonItself = true, .presses = 1},
        SenderCase{.name = "AnotherChildOfTheForm", .childOfTheForm = true, .theButtonItself = false, .presses = 0},
        SenderCase{.name = "AWindowOutsideTheForm", .childOfTheForm = false, .theButtonItself = false, .presses = 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The size of an icon's image.
SIZE IconSize(HICON icon) {
    ICONINFO info{};
    // No icon, or one that cannot be read, gives 0 x 0, which matches none of the system's icon
    // sizes and so fails the comparison.
    if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    // An icon without a colour bitmap keeps its two masks one above the other in a single bitmap,
    // so its height is halved: a mask 64 high means an icon 32 high.
    const SIZE size{bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
    // GetIconInfo hands out copies of the bitmaps, which the caller must delete. The icon itself
    // is left alone, as it belongs to the window class.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return size;
}

// Both icons are read from the window class. Their sizes are compared with the system's metrics
// instead of fixed numbers, so the test holds whatever sizes the system reports.
TEST_F(Win32WindowLayerTest, TheSmallIconIsLoadedAtTheSmallIconSize) {
    HWND form = WindowOf(*form_);
    const SIZE small = IconSize(reinterpret_cast<HICON>(GetClassLongPtrW(form, GCLP_HICONSM)));
    EXPECT_EQ(small.cx, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(small.cy, GetSystemMetrics(SM_CYSMICON));
    const SIZE large = IconSize(reinterpret_cast<HICON>(GetClassLongPtrW(form, GCLP_HICON)));
    EXPECT_EQ(large.cx, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(large.cy, GetSystemMetrics(SM_CYICON));
}

TEST_F(Win32WindowLayerTest, ProcedureBoxHasAnEmptyCaptionOneButtonAndNoIcon) {
    // The form's window is put on the watch, so `enabled` has a single entry, taken while the box
    // was up. The check after the box has closed shows that the form is enabled again.
    const auto boxes =
        WithBoxes([&] { app_->MessageBox("Proces przebiegł pomyślnie!", "", mbOk); }, {WindowOf(*form_)});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].text, "Proces przebiegł pomyślnie!");
    EXPECT_FALSE(boxes[0].icon);
    EXPECT_EQ(boxes[0].buttons, 1);
    EXPECT_EQ(boxes[0].owner, ApplicationWindow());
    EXPECT_EQ(boxes[0].enabled, std::vector<bool>{false}) << "modal to the whole application";
    EXPECT_TRUE(IsWindowEnabled(WindowOf(*form_)));
}

TEST_F(Win32WindowLayerTest, ExceptionDisplayHasTheTitleAnErrorIconAndTheFullStop) {
    // No windows are watched here, so `enabled` stays empty. The message comes without a full stop
    // and is shown with one, because its last character ranks above the full stop.
    const auto boxes = WithBoxes([&] { app_->ShowException(Exception("Connection lost")); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kOwnTitle);
    EXPECT_EQ(boxes[0].text, "Connection lost.");
    EXPECT_TRUE(boxes[0].icon);
    EXPECT_EQ(boxes[0].buttons, 1);
    EXPECT_EQ(boxes[0].owner, ApplicationWindow());
}

TEST_F(Win32WindowLayerTest, AfterABoxTheFocusIsBackOnTheButtonThatOpenedIt) {
    // The box opens inside the click handler, so the focus has to come back while that handler is
    // still on its way out.
    form_->onPress = [this] { app_->MessageBox("x", "", mbOk); };
    PressKey(VK_TAB);
    // PressKey pumps the queue, so the handler, its box and the dismissal all take place within
    // this call, while the watch is set.
    const auto boxes = WithBoxes([&] { PressKey(VK_RETURN); });
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(form_->presses, 1);
    // Waited for, not checked at once, as activation and focus may still be on their way through
    // the queue.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == WindowOf(*form_->Button); }));
    EXPECT_EQ(GetActiveWindow(), WindowOf(*form_));
}

TEST_F(Win32WindowLayerTest, FailureInAClickHandlerGoesToTheExceptionDisplayAndTheWindowStays) {
    // The exception leaves the click handler and must be caught below the message loop. "Stop!"
    // keeps its text without a full stop, since "!" ranks below it.
    form_->onPress = [] { throw Exception("Stop!"); };
    PressKey(VK_TAB);
    const auto boxes = WithBoxes([&] { PressKey(VK_SPACE); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kOwnTitle);
    EXPECT_EQ(boxes[0].text, "Stop!");
    EXPECT_TRUE(boxes[0].icon);
    EXPECT_TRUE(form_->Visible());
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == WindowOf(*form_->Button); }));
    // The throwing handler is taken away so that the second press shows a working button. The
    // count reaches 2 because the first press was counted before its handler threw.
    form_->onPress = nullptr;
    PressKey(VK_SPACE);
    EXPECT_EQ(form_->presses, 2);
}

// The application that a timer asks to terminate, as a session's end would while a box shows.
TApplication* g_terminating = nullptr;

// SetTimer without a window repeats until it is stopped, so the callback first stops the timer by
// the id it is handed and thus acts once. The null check covers a tick that comes after the test
// has cleared g_terminating.
void CALLBACK RequestTerminationFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (g_terminating) g_terminating->RequestTermination();
}

// No WithBoxes here: nothing in the test dismisses the boxes, so the answers can come only from
// the termination request. The first box is up when the request arrives, the second is asked for
// afterwards.
TEST_F(Win32WindowLayerTest, TerminationRequestAnswersTheBoxesAndClosesTheFormAfterTheHandler) {
    int first = 0;
    int second = 0;
    bool visibleInTheHandler = false;
    form_->onPress = [&] {
        g_terminating = app_.get();
        // Armed before the first box, since MessageBox does not return until it is answered; the
        // tick 100 ms later is dispatched by the box's own loop.
        SetTimer(nullptr, 0, 100, &RequestTerminationFromTimer);
        first = app_->MessageBox("Proces przebiegł pomyślnie!", "", mbOk);
        second = app_->MessageBox("Nie można połączyć sie z baza danych lub błąd aktualizacji!", "", mbOk);
        // Noted inside the handler, after both boxes: the form must still be visible here, though
        // termination has already been requested.
        visibleInTheHandler = form_->Visible();
    };
    PressKey(VK_TAB);
    PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return form_->presses == 1 && !form_->Visible(); }));
    // Cleared before TearDown destroys the application, so that no later tick reaches it through
    // this pointer.
    g_terminating = nullptr;
    EXPECT_EQ(first, idOk) << "the box that showed was answered OK";
    EXPECT_EQ(second, idOk) << "a later box of the same handler is answered at once";
    EXPECT_TRUE(visibleInTheHandler) << "the form closes only when the handler has returned";
    EXPECT_TRUE(app_->Terminated());
}

// The session ends while a handler's box shows: WM_QUERYENDSESSION agreed, then WM_ENDSESSION,
// as Windows sends them to the program's top-level windows from inside the box's loop.
struct SessionEnd {
    // The window that gets both messages; the test puts the application's window here, not the
    // form's.
    HWND window = nullptr;
    LRESULT agreed = FALSE;
    // Stays -1 until the timer's callback has got through both messages, which tells "never
    // reached" from "reached with no work done", 0.
    int doneWhenItReturned = -1;
    // Borrowed from the test, whose local counter it points to; it is read only in the timer's
    // callback, while that test is running.
    const int* done = nullptr;
};
// Global because a timer's callback has no parameter for the test's own data; the test fills it
// anew before it arms the timer.
SessionEnd g_sessionEnd;

void CALLBACK EndSessionFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    // The question goes first and its answer is kept, then the end itself is announced. Both are
    // sent, not posted, so each has been fully handled when its call returns.
    g_sessionEnd.agreed =
        SendMessageW(g_sessionEnd.window, WM_QUERYENDSESSION, 0, static_cast<LPARAM>(ENDSESSION_LOGOFF));
    SendMessageW(g_sessionEnd.window, WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF));
    // Read directly after WM_ENDSESSION has returned and before the box's loop goes on. Work put
    // off until the handler resumed would still show as 0 here.
    g_sessionEnd.doneWhenItReturned = *g_sessionEnd.done;
}

TEST_F(Win32WindowLayerTest, SessionEndUnderABoxDoesThePendingWorkBeforeTheMessageReturns) {
    int done = 0;
    int first = 0;
    int second = 0;
    int doneAfterTheBox = -1;
    g_sessionEnd = {ApplicationWindow(), FALSE, -1, &done};
    form_->onPress = [&] {
        // The work to be done is handed over before the box opens, so that the session's end can
        // do it while the handler is held in MessageBox. Here it adds one to `done`, which makes a
        // second run visible as 2.
        TApplication::PendingWork online(*app_, "Baza danych jest zamknięta", [&done] { ++done; });
        SetTimer(nullptr, 0, 100, &EndSessionFromTimer);
        first = app_->MessageBox("Proces przebiegł pomyślnie!", "", mbOk);
        doneAfterTheBox = done;
        // The handler's regular step. On this path the work has been done under the box, so this
        // call must leave `done` at 1.
        online.Run();
        second = app_->MessageBox("Nie można połączyć sie z baza danych lub błąd aktualizacji!", "", mbOk);
    };
    PressKey(VK_TAB);
    PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return form_->presses == 1 && !form_->Visible(); }));
    EXPECT_EQ(g_sessionEnd.agreed, TRUE) << "the program agrees to the session's end";
    EXPECT_EQ(g_sessionEnd.doneWhenItReturned, 1) << "the work was done before WM_ENDSESSION returned";
    EXPECT_EQ(doneAfterTheBox, 1);
    EXPECT_EQ(done, 1) << "and not again by the handler's own step";
    EXPECT_EQ(first, idOk) << "the box that showed was answered OK";
    EXPECT_EQ(second, idOk) << "a later box is answered at once";
    EXPECT_TRUE(app_->Terminated());
}

TEST_F(Win32WindowLayerTest, WaitCursorShowsOverTheFormAtOnceAndGoesWithItsScope) {
    // A free spot of the 200 x 90 form: the password box ends at x = 158 and the buttons begin at
    // y = 50, so the pointer is over the form itself and not over a control with a cursor of its
    // own.
    MoveMouse(WindowOf(*form_), 190, 40);
    Pump();
    const HCURSOR wait = ui_detail::WaitCursorHandle();
    CURSORINFO before{};
    // GetCursorInfo fails unless the structure's size is filled in, which is why it is set for
    // each of the three readings.
    before.cbSize = sizeof before;
    ASSERT_TRUE(GetCursorInfo(&before));
    EXPECT_NE(before.hCursor, wait);
    {
        // The wait cursor lasts as long as this object. The reading below comes without pumping,
        // so the constructor itself must have changed the cursor instead of leaving it to the next
        // WM_SETCURSOR.
        const TApplication::WaitCursor waiting(*app_);
        // No message pumped: a blocking call would follow here.
        CURSORINFO now{};
        now.cbSize = sizeof now;
        ASSERT_TRUE(GetCursorInfo(&now));
        EXPECT_EQ(now.hCursor, wait);
        // A move of the pointer while it lasts keeps it.
        MoveMouse(WindowOf(*form_), 180, 42);
        // The move makes Windows ask the window for its cursor again; a form that answered with
        // its usual one would lose the wait cursor at this point.
        Pump();
        ASSERT_TRUE(GetCursorInfo(&now));
        EXPECT_EQ(now.hCursor, wait);
    }
    // Read after the block has ended `waiting`. The comparison is with the handle noted before, so
    // the earlier cursor must be back, and not merely some cursor other than the wait one.
    CURSORINFO after{};
    after.cbSize = sizeof after;
    ASSERT_TRUE(GetCursorInfo(&after));
    EXPECT_EQ(after.hCursor, before.hCursor);
}

struct PasteCase {
    const wchar_t* before;
    // The position, counted in characters from the start, where the text is inserted; it is used
    // as both ends of the selection, so nothing is replaced.
    int cursor;
    const wchar_t* clipboard;
    const char* after;
};

class Win32PasteTest : public Win32WindowLayerTest, public ::testing::WithParamInterface<PasteCase> {};

// A real paste: the text on the clipboard as CF_UNICODETEXT, WM_PASTE to the box, the box read.
TEST_P(Win32PasteTest, PasteTakesTheTextUpToItsFirstLineBreak) {
    const PasteCase& paste = GetParam();
    HWND edit = WindowOf(*form_->Edit);
    SetWindowTextW(edit, paste.before);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(paste.cursor), paste.cursor);
    const std::wstring text = paste.clipboard;
    // The clipboard takes movable memory only, and CF_UNICODETEXT ends with a zero character,
    // hence the one character more than the text's size in both the allocation and the copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_TRUE(memory);
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(WindowOf(*form_)));
    EmptyClipboard();
    // From here on the system owns the memory, so it is not freed by the test.
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, memory));
    // Closed before the paste, because the password box has to open the clipboard itself to read
    // it.
    CloseClipboard();
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(form_->Edit->Text(), paste.after);
}

// The rest of the old text stays around what is inserted: "ab\ncd" at position 1 of "xy" gives x,
// ab, y. A break at the very start leaves nothing to insert, so "xy" is unchanged. CR LF and a
// lone LF both count as a break, and a space does not.
INSTANTIATE_TEST_SUITE_P(
    Paste, Win32PasteTest,
    ::testing::Values(PasteCase{L"xy", 2, L"ab c", "xyab c"}, PasteCase{L"", 0, L"abc\ndef", "abc"},
                      PasteCase{L"", 0, L"abc\r\ndef\r\n", "abc"}, PasteCase{L"xy", 1, L"ab\ncd", "xaby"},
                      PasteCase{L"xy", 0, L"ab\r\ncd\nef", "abxy"}, PasteCase{L"xy", 2, L"\r\nab", "xy"}));

// A box that no click handler shows: a timer's, with the termination request from another timer
// while it is up.
int g_timerBoxAnswer = 0;

void CALLBACK ShowBoxFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (!g_terminating) return;
    // The second timer must be running before the box opens, since the next line does not return
    // until the box has been answered.
    SetTimer(nullptr, 0, 100, &RequestTerminationFromTimer);
    // A Yes/No box has no OK button, so the idOk that the test expects cannot come from a button
    // being pressed; it is the answer given on termination.
    g_timerBoxAnswer = g_terminating->MessageBox("from a timer", "", mbYesNo);
}

TEST_F(Win32WindowLayerTest, TerminationRequestAnswersABoxShownFromATimerAndClosesTheForm) {
    // 0 means that no box has been answered yet; the wait below relies on it, so it is set back
    // before the timer starts.
    g_timerBoxAnswer = 0;
    g_terminating = app_.get();
    SetTimer(nullptr, 0, 50, &ShowBoxFromTimer);
    EXPECT_TRUE(PumpUntil([&] { return g_timerBoxAnswer != 0 && !form_->Visible(); }));
    g_terminating = nullptr;
    EXPECT_EQ(g_timerBoxAnswer, idOk) << "the box was answered OK";
    EXPECT_TRUE(app_->Terminated());
    EXPECT_FALSE(form_->Visible());
}

TEST_F(Win32WindowLayerTest, RunEndsWhenTheMainFormIsClosed) {
    // Posted before Run, which keeps the thread until the application ends. The message waits in
    // the queue and is the reason for Run to return; sent directly, it would have closed the form
    // before the loop began.
    PostMessageW(WindowOf(*form_), WM_CLOSE, 0, 0);
    app_->Run();
    EXPECT_TRUE(app_->Terminated());
    EXPECT_FALSE(form_->Visible());
}

// The pixel of the button's face at column `x` of row `y`, as the shared face rules paint it.
COLORREF ExpectedPixel(const TdxButton& button, TdxButtonFace face, int x, int y, int height) {
    const TdxButtonLook look = LookOf(button.Colors(), button.BorderWidth(), face);
    // Colours are turned into plain RGB values before the gradient is worked out, since a system
    // colour is an index and nothing lies between two indices.
    const auto resolve = [](TGradient g) {
        return TGradient{static_cast<TColor>(ui_detail::ToColorRef(g.From)),
                         static_cast<TColor>(ui_detail::ToColorRef(g.To))};
    };
    // The outline takes the first and the last row, so the face runs from row 1 to height - 2:
    // rows 1 to 23 for a button 25 high.
    const int top = 1;
    const int bottom = height - 2;
    // The right edge is not looked at, so the function holds for columns left of the ring's right
    // side; the test asks for columns 1 and 4 only.
    const bool inside = look.ring && x > look.ringWidth && y > look.ringWidth && y < height - 1 - look.ringWidth;
    if (inside) {
        // Inside a ring the gradient starts again, later by the ring's width and shorter by twice
        // that. In a button 25 high with a ring of 2, row 12 is step 12 - 1 - 2 = 9 of 22 - 4 =
        // 18; in the body's gradient it would be step 11 of 22.
        const TGradient g = resolve(look.inside);
        return static_cast<COLORREF>(
            GradientRow(g.From, g.To, y - top - look.ringWidth, bottom - top - 2 * look.ringWidth));
    }
    const TGradient g = resolve(look.body);
    return static_cast<COLORREF>(GradientRow(g.From, g.To, y - top, bottom - top));
}

// `pointerOver` is where the pointer ends up and `focused` is whether Tab is pressed first. With
// `mouseDown` but without `pointerOver`, the button is pressed and the pointer then moved off
// while still held.
struct FaceCase {
    const char* name;
    bool pointerOver;
    bool mouseDown;
    bool focused;
    TdxButtonFace face;
};

class Win32ButtonFaceTest : public Win32WindowLayerTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(Win32ButtonFaceTest, FaceIsPaintedFromTheSharedColourRules) {
    const FaceCase& row = GetParam();
    HWND button = WindowOf(*form_->Button);
    RECT area{};
    GetClientRect(button, &area);
    // Tab comes before the mouse steps, so the focus is on the button before the pointer reaches
    // it.
    if (row.focused) PressKey(VK_TAB);
    // A press has to land on the button, so the pointer goes there for `mouseDown` too, even in
    // the row that moves it off afterwards.
    if (row.pointerOver || row.mouseDown) MoveMouse(button, 4, area.bottom / 2);
    if (row.mouseDown) MouseButton(true);
    // 30 pixels beyond the right edge, with the left button still held.
    if (row.mouseDown && !row.pointerOver) MoveMouse(button, area.right + 30, area.bottom / 2);
    const int y = area.bottom / 2;
    // Two columns left of the middle: one just inside the outline, where a ring is painted, and
    // one further in, where a ring's inside shows if the face has one.
    for (int x : {1, 4}) {
        EXPECT_EQ(PixelOf(button, x, y), ExpectedPixel(*form_->Button, row.face, x, y, area.bottom))
            << "column " << x << ", row " << y;
    }
    // The rounded outline in every state: its top and bottom rows, its left and right columns, and
    // the corner outside it, which shows the back colour.
    const COLORREF outline = ui_detail::ToColorRef(kdxButtonOutline);
    EXPECT_EQ(PixelOf(button, area.right / 2, 0), outline) << "top row";
    EXPECT_EQ(PixelOf(button, area.right / 2, area.bottom - 1), outline) << "bottom row";
    EXPECT_EQ(PixelOf(button, 0, y), outline) << "left column";
    EXPECT_EQ(PixelOf(button, area.right - 1, y), outline) << "right column";
    // One pixel in from both edges is still outline while (0, 0) shows the back colour: together
    // they make the corner a step instead of a right angle.
    EXPECT_EQ(PixelOf(button, 1, 1), outline) << "the corner's step";
    EXPECT_EQ(PixelOf(button, 0, 0), ui_detail::ToColorRef(form_->Button->BackColor())) << "outside the corner";
    // The button is released in both mouse rows, also so that it does not stay down for the next
    // test. Released outside, it must not count as a press.
    if (row.mouseDown) {
        MouseButton(false);
        EXPECT_EQ(form_->presses, row.pointerOver ? 1 : 0) << "a release over the button presses it";
    }
}

// HeldDownPointerMovedOff expects the focus ring although `focused` is false: that field stands
// for the Tab alone, and pressing the mouse on the button has given it the focus.
INSTANTIATE_TEST_SUITE_P(Faces, Win32ButtonFaceTest,
                         ::testing::Values(FaceCase{.name = "Normal",
                                                    .pointerOver = false,
                                                    .mouseDown = false,
                                                    .focused = false,
                                                    .face = TdxButtonFace::Normal},
                                           FaceCase{.name = "PointerOver",
                                                    .pointerOver = true,
                                                    .mouseDown = false,
                                                    .focused = false,
                                                    .face = TdxButtonFace::HighlightRing},
                                           FaceCase{.name = "Focused",
                                                    .pointerOver = false,
                                                    .mouseDown = false,
                                                    .focused = true,
                                                    .face = TdxButtonFace::FocusRing},
                                           FaceCase{.name = "PointerOverWinsOverFocus",
                                                    .pointerOver = true,
                                                    .mouseDown = false,
                                                    .focused = true,
                                                    .face = TdxButtonFace::HighlightRing},
                                           FaceCase{.name = "HeldDown",
                                                    .pointerOver = true,
                                                    .mouseDown = true,
                                                    .focused = false,
                                                    .face = TdxButtonFace::HeldDown},
                                           FaceCase{.name = "HeldDownPointerMovedOff",
                                                    .pointerOver = false,
                                                    .mouseDown = true,
                                                    .focused = false,
                                                    .face = TdxButtonFace::FocusRing}),
                         [](const auto& row) { return std::string(row.param.name); });

// The program's own window, with the stand-in client library beside this test program.
class Win32MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The form goes into the global FMain, as the form's own unit has it, and not into a
        // member. The order matters: the application first, then the form, then showing it, then
        // the messages that this brings.
        app_ = std::make_unique<TApplication>();
        app_->CreateForm(FMain);
        FMain->Show();
        Pump();
    }
    void TearDown() override {
        app_.reset();
        // The form is gone with the application, so the global is cleared and the next test does
        // not start with a pointer to a destroyed form.
        FMain = nullptr;
    }

    // The density that the test's environment set up, and that the process must see.
    static int ExpectedDensity() {
        // Without the variable 96 is expected. Text that is not a number comes out of atoi as 0,
        // which no screen reports, so a mistyped setting fails the density check.
        const char* value = std::getenv("USUWANIE_TEST_DPI");
        return value ? std::atoi(value) : 96;
    }

    std::unique_ptr<TApplication> app_;
};

// The text height of the design font at `fontHeight`, measured apart from the window.
int TextHeightOf(LONG fontHeight) {
    // A negative height asks for a character height and a positive one for the whole cell; the
    // value is passed on as the layout table has it. The text height measured below is the cell's,
    // leading included.
    HFONT font =
        CreateFontW(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Sans Serif");
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The earlier font goes back before the new one is deleted, because a font still selected into
    // a device context must not be deleted.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return metrics.tmHeight;
}

TEST_F(Win32MainWindowTest, ClientAreaFollowsTheScalingRuleAtTheScreensDensity) {
    const int density = ui_detail::ScreenPixelsPerInch();
    // Three conditions come before the layout itself: the process sees the density that was set
    // up, the table has a row for it, and the font has the height from which the row was worked
    // out. A failure here points to the surroundings and not to the scaling.
    ASSERT_EQ(density, ExpectedDensity()) << "LogPixels did not reach the process";
    const DensityLayout* layout = LayoutAt(density);
    ASSERT_NE(layout, nullptr) << "no expected layout at " << density << " pixels per inch";
    ASSERT_EQ(TextHeightOf(layout->fontHeight), layout->textHeight) << "the font the numbers assume";

    RECT client{};
    GetClientRect(WindowOf(*FMain), &client);
    EXPECT_EQ(client.right, layout->client.cx);
    EXPECT_EQ(client.bottom, layout->client.cy);
    // The controls keep their arrangement: START's left edge stays at a third of the width.
    RECT start{};
    GetWindowRect(WindowOf(*FMain->dxButton1), &start);
    // From screen coordinates to the form's inner area: a RECT is handed over as its two corner
    // points, hence the count of 2.
    MapWindowPoints(nullptr, WindowOf(*FMain), reinterpret_cast<POINT*>(&start), 2);
    EXPECT_EQ(start.left, layout->start.left);
    EXPECT_EQ(start.right - start.left, layout->start.right - layout->start.left);
}

TEST_F(Win32MainWindowTest, StylesAndFontAsDefined) {
    const DWORD style = StyleOf(WindowOf(*FMain));
    // The mask holds the wanted and the unwanted bits together, so one comparison shows that the
    // caption and window menu are there and that the minimise and maximise boxes and the sizing
    // border are not.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    const DensityLayout* layout = LayoutAt(ui_detail::ScreenPixelsPerInch());
    ASSERT_NE(layout, nullptr);
    // Every control carries the window's font.
    for (const TControl* control : std::vector<const TControl*>{FMain->Label1, FMain->EPasswd, FMain->dxButton1}) {
        auto* font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(*control), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW face{};
        GetObjectW(font, sizeof face, &face);
        EXPECT_EQ(std::wstring(face.lfFaceName), L"MS Sans Serif");
        EXPECT_EQ(face.lfHeight, layout->fontHeight);
        // The character set asked for, not the one chosen: the font is requested with the default
        // set, and a later test checks which one the system supplied.
        EXPECT_EQ(face.lfCharSet, DEFAULT_CHARSET);
    }
}

TEST_F(Win32MainWindowTest, CaptionLabelAndFocusAsDefined) {
    EXPECT_EQ(ui_detail::WindowText(WindowOf(*FMain)), "Usuwanie nieaktywnych użytkowników");
    EXPECT_EQ(ui_detail::WindowText(WindowOf(*FMain->Label1)), "Hasło administratora SYSDBA");
    EXPECT_TRUE(FMain->EPasswd->Focused());
    EXPECT_EQ(SendMessageW(WindowOf(*FMain->EPasswd), EM_GETPASSWORDCHAR, 0, 0), L'*');
}

TEST_F(Win32MainWindowTest, StartWithAnEmptyPasswordAsksForIt) {
    PressKey(VK_TAB);
    // The password box is left untouched, so START is pressed with an empty password. The lambda
    // needs no capture because FMain is global.
    const auto boxes = WithBoxes([] { PressKey(VK_RETURN); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].text, "Proszę podać hasło administratora SYSDBA bazy danych.");
    EXPECT_TRUE(PumpUntil([] { return GetFocus() == WindowOf(*FMain->dxButton1); }));
}

// The window's design font as a Polish Windows has it: the bitmap "MS Sans Serif" of code page
// 1250, which holds the label's Polish letters.
TEST_F(Win32MainWindowTest, TheWindowsFontIsTheBitmapMsSansSerifOfCodePage1250) {
    HWND label = WindowOf(*FMain->Label1);
    auto* font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(label);
    HGDIOBJ previous = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    // The name of the font that the system really selected, which may differ from the name asked
    // for; the LOGFONT of the test above would not reveal a substitute.
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const std::wstring caption = L"Has\x0142o administratora SYSDBA";
    std::vector<WORD> glyphs(caption.size());
    // With this flag a character that the font lacks is marked 0xFFFF. Without it the font's
    // default glyph would be returned, and a missing ł would go unnoticed.
    const DWORD found = GetGlyphIndicesW(dc, caption.c_str(), static_cast<int>(caption.size()), glyphs.data(),
                                         GGI_MARK_NONEXISTING_GLYPHS);
    const int charset = GetTextCharset(dc);
    // All readings are taken first and the device context is given back before the checks, as a
    // failing ASSERT leaves the function at once and would skip the release.
    SelectObject(dc, previous);
    ReleaseDC(label, dc);

    EXPECT_EQ(std::wstring(face), L"MS Sans Serif") << "another font stands in for the design font";
    EXPECT_EQ(charset, EASTEUROPE_CHARSET);
    EXPECT_FALSE(metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) << "not the bitmap font";
    EXPECT_EQ(ui_detail::WindowText(label), "Hasło administratora SYSDBA");
    // Must hold before the loop: on an error the count differs, and `glyphs` would then hold no
    // results to judge.
    ASSERT_EQ(found, caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        EXPECT_NE(glyphs[i], 0xFFFF) << "the font has no glyph for character " << i << " of the label";
    }
    // The fixed sizes belong to the design density; at others the tests of the layout table cover
    // the label's place and height.
    if (ui_detail::ScreenPixelsPerInch() == 96) {
        EXPECT_EQ(metrics.tmHeight, 13) << "the design's text height";
        // The label sized to its caption in this font: the design's 143 x 13.
        RECT area{};
        GetClientRect(label, &area);
        EXPECT_EQ(area.right, 143);
        EXPECT_EQ(area.bottom, 13);
    }
}

// Where a window's part is, in its form's inner area.
RECT PlaceOf(const TControl& control) {
    RECT area{};
    GetWindowRect(WindowOf(control), &area);
    // The rectangle comes in screen coordinates; taken relative to the form it can be compared
    // with the design's numbers wherever the window stands.
    MapWindowPoints(nullptr, WindowOf(*control.Form()), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// A reading of the real window: inner size, the places of the four controls and the font's height.
// It lets a later state be compared with the table and with the state at start-up.
struct Layout {
    SIZE client;
    std::vector<RECT> controls;
    LONG fontHeight;
};

Layout LayoutOf(const TFMain& form) {
    Layout layout{};
    RECT client{};
    GetClientRect(WindowOf(form), &client);
    layout.client = {client.right, client.bottom};
    // The order sets the indices that the density test uses: 0 Label1, 1 EPasswd, 2 dxButton1, 3
    // BZamknij. The casts give the list one common element type, as the controls are of different
    // classes.
    for (const TControl* control :
         {static_cast<const TControl*>(form.Label1), static_cast<const TControl*>(form.EPasswd),
          static_cast<const TControl*>(form.dxButton1), static_cast<const TControl*>(form.BZamknij)}) {
        layout.controls.push_back(PlaceOf(*control));
    }
    LOGFONTW face{};
    // EPasswd stands for the whole window here; that other controls carry the same font is checked
    // in the test of styles and fonts.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(WindowOf(*form.EPasswd), WM_GETFONT, 0, 0)), sizeof face, &face);
    layout.fontHeight = face.lfHeight;
    return layout;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Moved to monitors of other densities, as Windows tells a window that is aware of each
// monitor's: first the size asked for the new density, then the suggested rectangle.
TEST_F(Win32MainWindowTest, AnotherDensityLaysTheWindowOutAsAtStartUpForIt) {
    HWND window = WindowOf(*FMain);
    const int start = ui_detail::ScreenPixelsPerInch();
    const Layout atStart = LayoutOf(*FMain);
    // The starting density comes last, so the final round has to bring back the first layout after
    // two others. Rounding that built up from step to step, instead of starting from the design
    // each time, would show there.
    const int densities[] = {144, 120, start};
    int step = 0;
    for (int density : densities) {
        SCOPED_TRACE("density " + std::to_string(density));
        ++step;
        // A size that cannot be right, so a handler that returned TRUE without filling it in would
        // fail the comparisons below.
        SIZE asked{1, 1};
        EXPECT_TRUE(
            SendMessageW(window, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(density), reinterpret_cast<LPARAM>(&asked)));
        // Somewhere else than the centre, as a user who dragged the window would have it.
        const RECT suggested{40 * step, 30 * step, 40 * step + asked.cx, 30 * step + asked.cy};
        // Both halves of wParam carry the density, one for each direction, and lParam points to
        // the suggested rectangle.
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(density, density), reinterpret_cast<LPARAM>(&suggested));
        Pump();

        const DensityLayout* expected = LayoutAt(density);
        ASSERT_NE(expected, nullptr) << "no expected layout at " << density << " pixels per inch";
        ASSERT_EQ(TextHeightOf(expected->fontHeight), expected->textHeight) << "the font the numbers assume";
        const Layout now = LayoutOf(*FMain);
        RECT frame{};
        GetWindowRect(window, &frame);
        EXPECT_EQ(frame.left, suggested.left) << "at the suggested place, not centred again";
        EXPECT_EQ(frame.top, suggested.top);
        // The size answered: the rule's inner area in the frame that Windows gives the window at
        // the density (Wine tells the frame of a density so, and draws the system's all the same).
        RECT frameAt{0, 0, 0, 0};
        // An empty inner area is widened to its frame, so the result's width and height are those
        // of the frame alone. Taken from the size asked for, they leave the inner area to compare
        // with the table.
        AdjustWindowRectExForDpi(&frameAt, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                                 static_cast<UINT>(density));
        EXPECT_EQ(asked.cx - (frameAt.right - frameAt.left), expected->client.cx);
        EXPECT_EQ(asked.cy - (frameAt.bottom - frameAt.top), expected->client.cy);
        EXPECT_EQ(now.client.cx, expected->client.cx);
        EXPECT_EQ(now.client.cy, expected->client.cy);
        EXPECT_EQ(now.fontHeight, expected->fontHeight);
        // Label1 sized to its text, EPasswd one line high, the buttons as designed.
        EXPECT_EQ(now.controls[0].left, expected->label.x);
        EXPECT_EQ(now.controls[0].top, expected->label.y);
        EXPECT_EQ(now.controls[0].bottom - now.controls[0].top, expected->textHeight);
        EXPECT_TRUE(SameRect(now.controls[1], expected->password));
        EXPECT_TRUE(SameRect(now.controls[2], expected->start));
        EXPECT_TRUE(SameRect(now.controls[3], expected->close));
        // Compared with the reading taken before the first move as well as with the table. If the
        // start is itself 144 or 120, this holds in two rounds.
        if (density == start) {
            EXPECT_EQ(now.client.cx, atStart.client.cx) << "back on the first density: the start-up layout";
            EXPECT_EQ(now.client.cy, atStart.client.cy);
            for (std::size_t i = 0; i < now.controls.size(); ++i)
                EXPECT_TRUE(SameRect(now.controls[i], atStart.controls[i]));
        }
    }
    // Still working: the password box takes the keys.
    PressKey('A');
    EXPECT_EQ(FMain->EPasswd->Text(), "a");
}

}  // namespace
