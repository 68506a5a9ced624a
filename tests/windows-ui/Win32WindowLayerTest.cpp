// The Win32 window layer in process under Wine: the real windows, read back through Win32.

#include <gtest/gtest.h>

#include <cstdlib>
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

// A small window like the program's: a password box and two buttons with the program's colours.
class SampleForm : public TForm {
public:
    // The order in which the controls are made matters to the tests: they expect Tab to go from
    // Edit to Button to Other and back to Edit. Making them in another order may change the result
    // of each test that reaches a button by counting Tabs.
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
        Button->SetColorBackgroundTo(clSilver);
        Button->SetColorFocuscFrom(clWhite);
        Button->SetColorHighlightTo(38633);
        // The press is counted before onPress runs, so a handler that throws or shows a box has
        // been counted already. An empty onPress is skipped, as calling an empty std::function
        // would throw std::bad_function_call.
        Button->OnClick = [this](TObject*) {
            ++presses;
            if (onPress) onPress();
        };
        Other = new TdxButton(this);
        Other->SetBounds(110, 50, 60, 25);
        Other->SetCaption("Inny");
        // A count of its own shows when a key meant for Button reached its neighbour instead.
        Other->OnClick = [this](TObject*) { ++otherPresses; };
    }

    TcxTextEdit* Edit;
    TdxButton* Button;
    TdxButton* Other;
    int presses = 0;
    int otherPresses = 0;
    // Tests may store lambdas here that hold references to their local variables. The form lives
    // on until TearDown, so no press may arrive once the test body has returned.
    std::function<void()> onPress;
};

// The handle is only borrowed: callers must not destroy it, and it is of use only while the form
// or control keeps its window.
HWND WindowOf(const TForm& form) { return form.Internal().window.get(); }
HWND WindowOf(const TControl& control) { return control.Internal().window.get(); }
// The window styles fit in 32 bits, so the cast loses nothing when LONG_PTR is 64 bits wide.
DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

// GoogleTest makes a new fixture object for each test, so each one starts with its own
// application, a newly shown form and press counts of zero.
class Win32WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer away from where the windows open.
        SetCursorPos(0, 0);
        app_ = std::make_unique<TApplication>();
        // CreateForm stores the new form in form_, which is null until then; the next line already
        // relies on it.
        app_->CreateForm(form_);
        form_->Show();
        Pump();
    }
    void TearDown() override { app_.reset(); }

    // The application window is reached as the owner of the form. An owner is not a parent:
    // GetParent on a child control answers a different question, and GetWindow gives null here if
    // the form has no owner.
    HWND ApplicationWindow() const { return GetWindow(WindowOf(*form_), GW_OWNER); }

    std::unique_ptr<TApplication> app_;
    SampleForm* form_ = nullptr;
};

TEST_F(Win32WindowLayerTest, ApplicationWindowOwnsTheFormsAndCarriesTheTitle) {
    HWND application = ApplicationWindow();
    ASSERT_NE(application, nullptr);
    // The title keeps the part of the file name before the first dot, with the letters after the
    // first in lower case: "Win32UI.Tests.exe" gives "Win32ui".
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
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. Testing for non-zero would also
    // pass for a window with only a border, so the whole mask is compared.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(Win32WindowLayerTest, FormIsCentredOnThePrimaryScreen) {
    RECT frame{};
    GetWindowRect(WindowOf(*form_), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The outer frame is centred, not the client area, and on the full screen rather than the work
    // area without the task bar. The division drops a half pixel: a frame 205 wide on a screen of
    // 1024 starts at 409.
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
}

TEST_F(Win32WindowLayerTest, FocusStartsInThePasswordBoxAndTabWrapsBothWays) {
    EXPECT_TRUE(form_->Edit->Focused());
    // Four steps from Edit include the wrap from Other to Edit and end on Button. The backward
    // list continues from there, so its wrap is the step from Edit to Other.
    const std::vector<const TControl*> forward = {form_->Button, form_->Other, form_->Edit, form_->Button};
    for (const TControl* expected : forward) {
        PressKey(VK_TAB);
        EXPECT_EQ(GetFocus(), WindowOf(*expected));
    }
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
    // The virtual key codes of letters equal their upper-case ASCII codes, but without Shift the
    // keys type lower case: 'A', 'B', '3' give "ab3".
    for (WORD key : {WORD('A'), WORD('B'), WORD('3')}) PressKey(key);
    EXPECT_EQ(form_->Edit->Text(), "ab3");
    // UTF-8 inside, UTF-16 in the window.
    form_->Edit->SetText("zażółć");
    // The text is 6 UTF-16 units, though 10 bytes in UTF-8, so it fits with its terminator.
    // GetWindowTextW would cut a text longer than 15 units.
    wchar_t wide[16] = {};
    GetWindowTextW(edit, wide, 16);
    // A hexadecimal escape runs on for as long as hexadecimal digits follow. Here each one ends at
    // the next backslash or at the closing quote; a plain letter from a to f after one would be
    // taken into it.
    EXPECT_EQ(std::wstring(wide), L"za\x017C\x00F3\x0142\x0107");
    EXPECT_EQ(form_->Edit->Text(), "zażółć");
}

struct KeyCase {
    // The name becomes part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    int focusTabs;  // Tabs from the password box before the key
    WORD key;
    int presses;
};

class Win32KeyTest : public Win32WindowLayerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Win32KeyTest, KeyPressesOnlyTheFocusedButton) {
    const KeyCase& row = GetParam();
    for (int i = 0; i < row.focusTabs; ++i) PressKey(VK_TAB);
    PressKey(row.key);
    EXPECT_EQ(form_->presses, row.presses);
    EXPECT_EQ(form_->otherPresses, 0);
    // Esc must leave the form open, whichever control has the focus.
    EXPECT_TRUE(form_->Visible());
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32KeyTest,
                         ::testing::Values(KeyCase{"EnterInThePasswordBox", 0, VK_RETURN, 0},
                                           KeyCase{"EscInThePasswordBox", 0, VK_ESCAPE, 0},
                                           KeyCase{"EnterOnTheButton", 1, VK_RETURN, 1},
                                           KeyCase{"SpaceOnTheButton", 1, VK_SPACE, 1},
                                           KeyCase{"EscOnTheButton", 1, VK_ESCAPE, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Win32WindowLayerTest, ProcedureBoxHasAnEmptyCaptionOneButtonAndNoIcon) {
    // A message box returns only once it is answered, so the box has to be read and answered while
    // the call in the lambda is still waiting. The second argument lists windows whose enabled
    // state is noted during that time.
    const auto boxes = WithBoxes([&] { app_->MessageBox("Proces przebiegł pomyślnie!", "", MB_OK); },
                                 {WindowOf(*form_)});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].text, "Proces przebiegł pomyślnie!");
    EXPECT_FALSE(boxes[0].icon);
    EXPECT_EQ(boxes[0].buttons, 1);
    EXPECT_EQ(boxes[0].owner, ApplicationWindow());
    // Windows disables only the owner of a message box, which is the application window here. The
    // form is a separate window and has to be disabled as well, or it would still take clicks
    // behind the box.
    EXPECT_EQ(boxes[0].enabled, std::vector<bool>{false}) << "modal to the whole application";
    EXPECT_TRUE(IsWindowEnabled(WindowOf(*form_)));
}

TEST_F(Win32WindowLayerTest, ExceptionDisplayHasTheTitleAnErrorIconAndTheFullStop) {
    const auto boxes = WithBoxes([&] { app_->ShowException(Exception("Connection lost")); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kOwnTitle);
    // A full stop is added to a message that lacks closing punctuation; "Stop!" in a later test is
    // shown unchanged.
    EXPECT_EQ(boxes[0].text, "Connection lost.");
    EXPECT_TRUE(boxes[0].icon);
    EXPECT_EQ(boxes[0].buttons, 1);
    EXPECT_EQ(boxes[0].owner, ApplicationWindow());
}

TEST_F(Win32WindowLayerTest, AfterABoxTheFocusIsBackOnTheButtonThatOpenedIt) {
    form_->onPress = [this] { app_->MessageBox("x", "", MB_OK); };
    PressKey(VK_TAB);
    const auto boxes = WithBoxes([&] { PressKey(VK_RETURN); });
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(form_->presses, 1);
    // Focus is waited for rather than read once, because activation after a box closes may still
    // depend on messages in the queue.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == WindowOf(*form_->Button); }));
    EXPECT_EQ(GetActiveWindow(), WindowOf(*form_));
}

TEST_F(Win32WindowLayerTest, FailureInAClickHandlerGoesToTheExceptionDisplayAndTheWindowStays) {
    form_->onPress = [] { throw Exception("Stop!"); };
    PressKey(VK_TAB);
    const auto boxes = WithBoxes([&] { PressKey(VK_SPACE); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kOwnTitle);
    EXPECT_EQ(boxes[0].text, "Stop!");
    EXPECT_TRUE(boxes[0].icon);
    EXPECT_TRUE(form_->Visible());
    // This has to be an ASSERT: the Space below goes to whatever has the focus, so going on
    // without it would test another control.
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == WindowOf(*form_->Button); }));
    // Assigning nullptr empties the function, so the next press is only counted. Otherwise it
    // would throw again and open a box outside WithBoxes. The count of 2 is the press that threw
    // plus this one.
    form_->onPress = nullptr;
    PressKey(VK_SPACE);
    EXPECT_EQ(form_->presses, 2);
}

// The application that a timer asks to terminate, as a session's end would while a box shows.
TApplication* g_terminating = nullptr;

// A timer procedure gets no context pointer, so the application comes through g_terminating. The
// timer has no window, so Windows chose its number and passes it in; KillTimer needs that number,
// as the timer would otherwise repeat.
void CALLBACK RequestTerminationFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    // A tick that comes after a test has cleared the pointer does nothing.
    if (g_terminating) g_terminating->RequestTermination();
}

TEST_F(Win32WindowLayerTest, TerminationRequestAnswersTheBoxesAndClosesTheFormAfterTheHandler) {
    int first = 0;
    int second = 0;
    bool visibleInTheHandler = false;
    form_->onPress = [&] {
        g_terminating = app_.get();
        // The timer is set before the first box because that call blocks. The box's own modal loop
        // dispatches the tick after about 100 ms, which is how the request arrives while the
        // handler is still running.
        SetTimer(nullptr, 0, 100, &RequestTerminationFromTimer);
        first = app_->MessageBox("Proces przebiegł pomyślnie!", "", MB_OK);
        second = app_->MessageBox("Nie można połączyć sie z baza danych lub błąd aktualizacji!", "", MB_OK);
        visibleInTheHandler = form_->Visible();
    };
    PressKey(VK_TAB);
    PressKey(VK_RETURN);
    // The form may hide only after the handler returns, so both conditions are awaited together.
    // The handler writes to this test's local variables, which must still exist at that point.
    EXPECT_TRUE(PumpUntil([&] { return form_->presses == 1 && !form_->Visible(); }));
    // Cleared before TearDown destroys the application, so that no late tick uses a dead object.
    g_terminating = nullptr;
    EXPECT_EQ(first, IDOK) << "the box that showed was answered OK";
    EXPECT_EQ(second, IDOK) << "a later box of the same handler is answered at once";
    EXPECT_TRUE(visibleInTheHandler) << "the form closes only when the handler has returned";
    EXPECT_TRUE(app_->Terminated());
}

// A box that no click handler shows: a timer's, with the termination request from another timer
// while it is up.
int g_timerBoxAnswer = 0;

void CALLBACK ShowBoxFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    // Stopping the timer first is essential here: the box's modal loop dispatches timers too, so a
    // live one would open another box on top every 50 ms.
    KillTimer(nullptr, timer);
    if (!g_terminating) return;
    SetTimer(nullptr, 0, 100, &RequestTerminationFromTimer);
    // A box with Yes and No has no OK button, so IDOK can only come from the termination request,
    // not from a press on the box.
    g_timerBoxAnswer = g_terminating->MessageBox("from a timer", "", MB_YESNO);
}

TEST_F(Win32WindowLayerTest, TerminationRequestAnswersABoxShownFromATimerAndClosesTheForm) {
    g_timerBoxAnswer = 0;
    g_terminating = app_.get();
    SetTimer(nullptr, 0, 50, &ShowBoxFromTimer);
    // Zero means not yet answered, as no message box answer has that value. The two timers run one
    // after the other, so this takes at least about 150 ms.
    EXPECT_TRUE(PumpUntil([&] { return g_timerBoxAnswer != 0 && !form_->Visible(); }));
    g_terminating = nullptr;
    EXPECT_EQ(g_timerBoxAnswer, IDOK) << "the box was answered OK";
    EXPECT_TRUE(app_->Terminated());
    EXPECT_FALSE(form_->Visible());
}

TEST_F(Win32WindowLayerTest, RunEndsWhenTheMainFormIsClosed) {
    // The message is posted, not sent, and before Run, because Run does not return until the
    // application ends. It waits in the queue until Run's loop fetches it.
    PostMessageW(WindowOf(*form_), WM_CLOSE, 0, 0);
    app_->Run();
    EXPECT_TRUE(app_->Terminated());
    EXPECT_FALSE(form_->Visible());
}

// The pixel of the button's face at column `x` of row `y`, as the shared face rules paint it.
COLORREF ExpectedPixel(const TdxButton& button, TdxButtonFace face, int x, int y, int height) {
    const TdxButtonLook look = LookOf(button.Colors(), button.BorderWidth(), face);
    // A TColor may name a system colour instead of holding its channels, so both ends are turned
    // into real colours before GradientRow mixes them.
    const auto resolve = [](TGradient g) {
        return TGradient{static_cast<TColor>(ui_detail::ToColorRef(g.From)), static_cast<TColor>(ui_detail::ToColorRef(g.To))};
    };
    // Row 0 and the last row are the outline, so the face runs from row 1 to height - 2. With a
    // height of 25, top is 1 and bottom 23, and row 12 is passed to GradientRow as 11 of 22.
    const int top = 1;
    const int bottom = height - 2;
    // Column 0 is the outline and the ring follows it, so the inside starts at ringWidth + 1. With
    // a ring of 2 and a height of 25 it covers rows 3 to 21. The right-hand side is not tested, so
    // x must be left of the ring there.
    const bool inside = look.ring && x > look.ringWidth && y > look.ringWidth && y < height - 1 - look.ringWidth;
    if (inside) {
        const TGradient g = resolve(look.inside);
        // The inside has a gradient of its own, shortened by the ring at both ends: with a height
        // of 25 and a ring of 2, row 12 is 9 of 18.
        return static_cast<COLORREF>(GradientRow(g.From, g.To, y - top - look.ringWidth, bottom - top - 2 * look.ringWidth));
    }
    const TGradient g = resolve(look.body);
    return static_cast<COLORREF>(GradientRow(g.From, g.To, y - top, bottom - top));
}

// The three flags are the input and face is the expected result. mouseDown without pointerOver
// means pressed on the button and then dragged off it while held.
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
    // The order matters: focus first, then the pointer onto the button, then the press, and only
    // then the move away. A press made outside would not start on this button at all.
    if (row.focused) PressKey(VK_TAB);
    if (row.pointerOver || row.mouseDown) MoveMouse(button, 4, area.bottom / 2);
    if (row.mouseDown) MouseButton(true);
    // With the button 88 wide at column 8, this point is column 126 of the form, which lies over
    // Other. The button must still treat the drag as its own.
    if (row.mouseDown && !row.pointerOver) MoveMouse(button, area.right + 30, area.bottom / 2);
    const int y = area.bottom / 2;
    // With a ring 1 to 3 pixels wide, column 1 falls on the ring and column 4 inside it, so both
    // gradients are checked.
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
    EXPECT_EQ(PixelOf(button, 1, 1), outline) << "the corner's step";
    EXPECT_EQ(PixelOf(button, 0, 0), ui_detail::ToColorRef(form_->Button->BackColor())) << "outside the corner";
    // The release comes after the pixel checks because it ends the held state they look at. Let go
    // away from the button, it must not count as a press.
    if (row.mouseDown) {
        MouseButton(false);
        EXPECT_EQ(form_->presses, row.pointerOver ? 1 : 0) << "a release over the button presses it";
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, Win32ButtonFaceTest,
                         ::testing::Values(FaceCase{"Normal", false, false, false, TdxButtonFace::Normal},
                                           FaceCase{"PointerOver", true, false, false, TdxButtonFace::HighlightRing},
                                           FaceCase{"Focused", false, false, true, TdxButtonFace::FocusRing},
                                           FaceCase{"PointerOverWinsOverFocus", true, false, true,
                                                    TdxButtonFace::HighlightRing},
                                           FaceCase{"HeldDown", true, true, false, TdxButtonFace::HeldDown},
                                           FaceCase{"HeldDownPointerMovedOff", false, true, false,
                                                    TdxButtonFace::FocusRing}),
                         [](const auto& row) { return std::string(row.param.name); });

// The program's own window, with the stand-in client library beside this test program.
class Win32MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<TApplication>();
        app_->CreateForm(FMain);
        FMain->Show();
        Pump();
    }
    void TearDown() override {
        app_.reset();
        // FMain is a global that outlives the fixture, so it is cleared once its application is
        // gone.
        FMain = nullptr;
    }

    // The density that the test's environment set up, and that the process must see.
    static int ExpectedDensity() {
        // Without the variable the usual 96 is expected. Text that is not a number becomes 0,
        // which fails the comparison instead of passing unnoticed.
        const char* value = std::getenv("USUWANIE_TEST_DPI");
        return value ? std::atoi(value) : 96;
    }

    std::unique_ptr<TApplication> app_;
};

TEST_F(Win32MainWindowTest, ClientAreaFollowsTheScalingRuleAtTheScreensDensity) {
    const int density = ui_detail::ScreenPixelsPerInch();
    ASSERT_EQ(density, ExpectedDensity()) << "LogPixels did not reach the process";
    // The text height the scaled font has on this screen, measured apart from the window.
    HFONT font = CreateFontW(TForm::ScaledFontHeight(-11, density, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Sans Serif");
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);

    RECT client{};
    GetClientRect(WindowOf(*FMain), &client);
    // Each length goes in with its design density of 96 and design text height of 13, next to the
    // density and text height found here.
    EXPECT_EQ(client.right, TForm::ScaledLength(264, density, 96, metrics.tmHeight, 13));
    EXPECT_EQ(client.bottom, TForm::ScaledLength(91, density, 96, metrics.tmHeight, 13));
    // ScaledLength gives the expected values above, so an error in it could cancel out. At 96 the
    // plain numbers check the result independently of it.
    if (density == 96) {
        EXPECT_EQ(client.right, 264);
        EXPECT_EQ(client.bottom, 91);
    } else {
        EXPECT_GT(client.right, 264);
    }
    // The controls keep their arrangement: START's left edge stays at a third of the width.
    RECT start{};
    GetWindowRect(WindowOf(*FMain->dxButton1), &start);
    // With a null source the points are screen coordinates; the count of 2 converts the
    // rectangle's two corners in one call.
    MapWindowPoints(nullptr, WindowOf(*FMain), reinterpret_cast<POINT*>(&start), 2);
    EXPECT_EQ(start.left, TForm::ScaledLength(88, density, 96, metrics.tmHeight, 13));
    EXPECT_EQ(start.right - start.left, TForm::ScaledLength(88, density, 96, metrics.tmHeight, 13));
}

TEST_F(Win32MainWindowTest, StylesAndFontAsDefined) {
    const DWORD style = StyleOf(WindowOf(*FMain));
    // Comparing the whole mask checks both sides at once: the caption and window menu are there,
    // the other three styles are not.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    // Every control carries the window's font.
    for (const TControl* control : std::vector<const TControl*>{FMain->Label1, FMain->EPasswd, FMain->dxButton1}) {
        // Null would mean the control uses the system font. The handle belongs to the control's
        // side and is not deleted here.
        auto* font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(*control), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW face{};
        // GetObjectW returns the font as it was requested, not the face Windows substituted, so
        // the checks below hold even where the face is not installed.
        GetObjectW(font, sizeof face, &face);
        EXPECT_EQ(std::wstring(face.lfFaceName), L"MS Sans Serif");
        EXPECT_EQ(face.lfHeight, TForm::ScaledFontHeight(-11, ui_detail::ScreenPixelsPerInch(), 96));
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
    const auto boxes = WithBoxes([] { PressKey(VK_RETURN); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].text, "Proszę podać hasło administratora SYSDBA bazy danych.");
    // After the question the focus is on START again, not in the password box.
    EXPECT_TRUE(PumpUntil([] { return GetFocus() == WindowOf(*FMain->dxButton1); }));
}

}  // namespace
