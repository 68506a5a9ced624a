// The window layer on its own: application object, form, label, password box, button.

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include "Forms.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"

namespace {

// A small window like the program's: a password box and two buttons with the program's colours.
class SampleForm : public TForm {
public:
    // Sizes, positions and colours set here are used as numbers in the tests below, such as the
    // 200 by 90 client area and the button's 88 by 25. A change here has to be carried over to
    // them.
    explicit SampleForm(TComponent* owner) : TForm(owner) {
        SetName("Sample");
        SetCaption("Sample");
        SetBorderStyle(bsSingle);
        SetBorderIcons(biSystemMenu);
        SetClientWidth(200);
        SetClientHeight(90);
        Edit = new TcxTextEdit(this);
        Edit->SetName("Edit");
        Edit->SetBounds(8, 8, 150, 21);
        Edit->Properties().SetEchoMode(eemPassword);
        Edit->Properties().SetPasswordChar('*');
        // Made straight after the password box: buttonFaces presses Tab in that box and expects
        // the focus to arrive at this button.
        Button = new TdxButton(this);
        Button->SetName("Button");
        Button->SetBounds(8, 50, 88, 25);
        Button->SetCaption("START");
        // Just these three colours are set. The others that buttonFaces checks, such as the
        // held-down gradient and the lower end of the focus ring, are the button's own defaults.
        Button->SetColorBackgroundTo(clSilver);
        Button->SetColorFocuscFrom(clWhite);
        Button->SetColorHighlightTo(RGBColor(0xE9, 0x96, 0x00));
        Button->OnClick = [this](TObject*) { ++presses; };
        Other = new TdxButton(this);
        Other->SetName("Other");
        Other->SetBounds(110, 50, 60, 25);
        Other->SetCaption("Other");
    }

    TcxTextEdit* Edit;
    TdxButton* Button;
    TdxButton* Other;
    int presses = 0;
};

// A form whose constructor fails after it has made a control.
class FailingForm : public TForm {
public:
    explicit FailingForm(TComponent* owner) : TForm(owner) {
        // The label gives the half-built form a child, so the failure that follows has more to
        // undo than an empty form.
        new TLabel(this);
        throw Exception("no library");
    }
};

}  // namespace

class WindowLayerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exceptionDisplayShowsAnErrorBoxUnderTheTitle();
    void messageBoxWithOkHasNoIconAndOneButton();
    void boxGivesTheFocusBackToTheControlThatHadIt();

    void firstFormCreatedIsTheMainForm();
    void referenceStaysNullWhenTheConstructorFails();
    void runEndsWhenTheMainFormCloses_data();
    void runEndsWhenTheMainFormCloses();
    void closingAnotherFormDoesNotEndTheApplication();
    void failureInAHandlerIsShownAndTheLoopGoesOn_data();
    void failureInAHandlerIsShownAndTheLoopGoesOn();

    void formIsFixedWithCloseBoxOnly();
    void formUsesButtonFaceAndTheDesignFont();

    void passwordBoxShowsOneStarPerCharacter_data();
    void passwordBoxShowsOneStarPerCharacter();
    void textRoundTripsInTheNarrowEncoding();
    void pasteTakesTheTextUpToItsFirstLineBreak_data();
    void pasteTakesTheTextUpToItsFirstLineBreak();

    void buttonKeys_data();
    void buttonKeys();
    void buttonMouse_data();
    void buttonMouse();
    void buttonFaces_data();
    void buttonFaces();
    void heldDownCaptionMovesOnePixelRightAndDown();

private:
    std::unique_ptr<RecordingApplication> app_;
    SampleForm* form_ = nullptr;
    QWidget* window_ = nullptr;
};

// Runs before each test function and each data row, so press counts, recorded exceptions and the
// focus start afresh.
void WindowLayerTest::init() {
    // Away from where the windows open, so that no button starts under the pointer.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    // This application records exceptions in a list instead of opening a box. Tests that need the
    // real boxes make a TApplication of their own.
    app_ = std::make_unique<RecordingApplication>();
    app_->CreateForm(form_);
    window_ = WindowNamed("Sample");
    QVERIFY(window_);
}

void WindowLayerTest::cleanup() {
    // The form goes with the application that owns it, so the two pointers into it are cleared
    // right after.
    app_.reset();
    form_ = nullptr;
    window_ = nullptr;
}

void WindowLayerTest::exceptionDisplayShowsAnErrorBoxUnderTheTitle() {
    TApplication real;  // the display of the application object itself, not the recording one
    QString text, caption;
    // The starting values here differ from the expected ones, so the test fails if the callback
    // below is not reached.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::WindowModality modality = Qt::NonModal;
    // Must be set up before the box is opened, since ShowException does not return until the box
    // is closed. What the box shows is copied out, because the box cannot be relied on afterwards.
    DismissNextBox([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        modality = box->windowModality();
    });
    real.ShowException(Exception("Connection lost"));
    // The display adds a full stop: "Connection lost" is shown as "Connection lost.".
    QCOMPARE(text, QString("Connection lost."));
    // No title is set in this test, so the caption is the one the application starts with.
    QCOMPARE(caption, QString::fromStdString(real.Title()));
    QCOMPARE(caption, QString("window_layer_tests"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QCOMPARE(modality, Qt::ApplicationModal);
}

void WindowLayerTest::messageBoxWithOkHasNoIconAndOneButton() {
    TApplication real;
    // An empty caption and no icon are the expected results, so both variables start with
    // something else; otherwise they would pass without a box.
    QString text, caption = "unset";
    QMessageBox::Icon icon = QMessageBox::Critical;
    QList<QAbstractButton*> buttons;
    QString okText;
    DismissNextBox([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        // The box owns these buttons, so after it closes just the size of the list is used. The
        // check for the OK button is made while the box is still up.
        buttons = box->buttons();
        okText = box->button(QMessageBox::Ok) ? "ok" : "";
    });
    // The pair \r\n reaches the box as a single \n, and the Enter that dismisses it counts as OK.
    const int result = real.MessageBox("first line\r\nsecond line", "", mbOk);
    QCOMPARE(result, idOk);
    QCOMPARE(text, QString("first line\nsecond line"));
    QCOMPARE(caption, QString());
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(okText, QString("ok"));
}

void WindowLayerTest::boxGivesTheFocusBackToTheControlThatHadIt() {
    TApplication real;
    QVERIFY(ShowAndActivate(window_));
    QWidget* button = ChildNamed(window_, "Other");
    // A control other than the first one is chosen, so a window that just put the focus on its
    // first control again would not pass.
    button->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), button);
    bool boxHadFocus = false;
    // Shows that the box really took the activation. If it had not, the checks after it would hold
    // with nothing having been given back.
    DismissNextBox([&](QWidget* box) { boxHadFocus = QApplication::activeWindow() == box; });
    real.ShowException(Exception("x"));
    QVERIFY(boxHadFocus);
    // Activation comes back through the window system some time after the box closes, so these
    // checks retry instead of looking once.
    QTRY_COMPARE(QApplication::activeWindow(), window_);
    QTRY_COMPARE(QApplication::focusWidget(), button);
}

void WindowLayerTest::firstFormCreatedIsTheMainForm() {
    QCOMPARE(app_->MainForm(), static_cast<TForm*>(form_));
    SampleForm* second = nullptr;
    app_->CreateForm(second);
    QVERIFY(second);
    // The second form leaves the main form as it was, although both are made by the same call and
    // owned by the application.
    QCOMPARE(app_->MainForm(), static_cast<TForm*>(form_));
    QCOMPARE(second->Owner(), static_cast<TComponent*>(app_.get()));
    QCOMPARE(second->Application(), static_cast<TApplication*>(app_.get()));
}

void WindowLayerTest::referenceStaysNullWhenTheConstructorFails() {
    RecordingApplication fresh;
    // A pointer that is not null at the start shows that CreateForm itself clears it. It does not
    // point to a FailingForm and must not be dereferenced.
    FailingForm* failing = reinterpret_cast<FailingForm*>(&fresh);  // anything but null
    QVERIFY_THROWS_EXCEPTION(Exception, fresh.CreateForm(failing));
    QCOMPARE(failing, nullptr);
    // A form that failed does not take the place of the main form, and the count of 0 shows that
    // it is no longer among the application's components.
    QCOMPARE(fresh.MainForm(), nullptr);
    QCOMPARE(fresh.ComponentCount(), 0);
}

void WindowLayerTest::runEndsWhenTheMainFormCloses_data() {
    QTest::addColumn<QString>("route");
    QTest::newRow("Close()") << "form";
    QTest::newRow("close box (window close request)") << "window";
    QTest::newRow("a click handler calling Close()") << "handler";
}

void WindowLayerTest::runEndsWhenTheMainFormCloses() {
    QFETCH(QString, route);
    // Set in every row, but it takes effect just in the "handler" row, where the button is
    // clicked.
    form_->Other->OnClick = [this](TObject*) { form_->Close(); };
    bool timedOut = false;
    QTimer::singleShot(50, [&] {
        // Nothing in this test shows the form, so Run() must have done it by the time this timer
        // fires inside the loop.
        QVERIFY(window_->isVisible());
        if (route == "form") form_->Close();
        if (route == "window") window_->close();
        if (route == "handler") QTest::mouseClick(ChildNamed(window_, "Other"), Qt::LeftButton);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        // Ends the loop after five seconds if the form's closing did not. The flag keeps that from
        // passing as a normal end.
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    app_->Run();
    QVERIFY(!timedOut);
    QVERIFY(app_->Terminated());
    // The window can still be asked, because closing the main form hides it and does not destroy
    // it.
    QVERIFY(!window_->isVisible());
}

void WindowLayerTest::closingAnotherFormDoesNotEndTheApplication() {
    SampleForm* second = nullptr;
    app_->CreateForm(second);
    // Unlike the main form in the Run() tests, this one is shown by the test itself. The loop is
    // not started, so Terminated() reflects just what Close() did.
    second->Show();
    second->Close();
    QVERIFY(!second->Visible());
    QVERIFY(!app_->Terminated());
}

void WindowLayerTest::failureInAHandlerIsShownAndTheLoopGoesOn_data() {
    QTest::addColumn<bool>("ownException");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Exception: its message") << true << "Connection lost";
    // The text of a foreign exception is not passed on: "not ours" is thrown and an empty string
    // is recorded.
    QTest::newRow("any other failure: an empty message") << false << "";
}

void WindowLayerTest::failureInAHandlerIsShownAndTheLoopGoesOn() {
    QFETCH(bool, ownException);
    QFETCH(QString, shown);
    // Throws on each press. The exception has to be caught before it reaches Qt's event code, or
    // the steps after the first click would not run.
    form_->Button->OnClick = [&](TObject*) {
        if (ownException) throw Exception("Connection lost");
        throw std::runtime_error("not ours");
    };
    bool clickedAgain = false;
    QTimer::singleShot(50, [&] {
        QWidget* button = ChildNamed(window_, "Button");
        QTest::mouseClick(button, Qt::LeftButton);
        // The same handler is reached a second time, now by key. This shows that the button still
        // works after a failure and that both routes catch it, hence two recorded exceptions.
        QTest::keyClick(button, Qt::Key_Return);
        clickedAgain = true;
        form_->Close();
    });
    app_->Run();
    QVERIFY(clickedAgain);
    QCOMPARE(app_->exceptions.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(app_->exceptions[0]), shown);
    QCOMPARE(QString::fromStdString(app_->exceptions[1]), shown);
}

void WindowLayerTest::formIsFixedWithCloseBoxOnly() {
    // Equal minimum and maximum sizes are what keep the user from resizing the window; they are
    // the client size given in SampleForm.
    QCOMPARE(window_->minimumSize(), QSize(200, 90));
    QCOMPARE(window_->maximumSize(), QSize(200, 90));
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // With this hint Qt leaves out its default title bar buttons, so the close box is there
    // because it is asked for and the others are absent.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(window_->windowTitle(), QString("Sample"));
}

void WindowLayerTest::formUsesButtonFaceAndTheDesignFont() {
    QVERIFY(ShowAndActivate(window_));
    const QColor face = QApplication::palette().color(QPalette::Button);
    // A point of bare form: "Other" ends at x = 170 and y = 75, so (190, 85) lies outside the
    // controls but inside the 200 by 90 window.
    QCOMPARE(PixelOf(window_, 190, 85), face);
    QCOMPARE(window_->font().families().value(0), QString("MS Sans Serif"));
    // What the font engine draws with: Wine's MS Sans Serif, characters 11 pixels high.
    QCOMPARE(QFontInfo(window_->font()).family(), QString("MS Sans Serif"));
    QCOMPARE(QFontMetrics(window_->font()).ascent(), 11);
    QCOMPARE(QFontMetrics(window_->font()).height(), 13);
    // The button's corner shows its BackColor, the same face colour.
    QCOMPARE(PixelOf(ChildNamed(window_, "Button"), 0, 0), face);
}

void WindowLayerTest::passwordBoxShowsOneStarPerCharacter_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << "tajne";
    QTest::newRow("blanks count") << "a b ";
    // Counts characters, not bytes: this text has 12 characters and 16 bytes in UTF-8, and 12
    // stars are expected.
    QTest::newRow("Polish letters") << QString::fromUtf8("hasło źdźbło");
}

void WindowLayerTest::passwordBoxShowsOneStarPerCharacter() {
    QFETCH(QString, typed);
    QVERIFY(ShowAndActivate(window_));
    auto* edit = qobject_cast<QLineEdit*>(ChildNamed(window_, "Edit"));
    QVERIFY(edit);
    edit->setFocus();
    TypeText(edit, typed);
    QCOMPARE(edit->displayText(), QString(typed.size(), QLatin1Char('*')));
    // The stars are display only. Text() still gives what was typed, as UTF-8, which fromStdString
    // decodes.
    QCOMPARE(QString::fromStdString(form_->Edit->Text()), typed);
}

void WindowLayerTest::textRoundTripsInTheNarrowEncoding() {
    const std::string polish = "Zażółć gęślą jaźń";
    // Narrow strings are UTF-8 on both sides: the same bytes come back from Text(), and the Qt box
    // holds the decoded letters.
    form_->Edit->SetText(polish);
    QCOMPARE(form_->Edit->Text(), polish);
    auto* edit = qobject_cast<QLineEdit*>(ChildNamed(window_, "Edit"));
    QCOMPARE(edit->text(), QString::fromUtf8(polish.c_str()));
}

void WindowLayerTest::pasteTakesTheTextUpToItsFirstLineBreak_data() {
    QTest::addColumn<QString>("before");
    // An index into the text typed before the paste. With "xy", 1 and "ab\ncd", just "ab" is taken
    // and goes between the two letters, which gives "xaby".
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::newRow("no line break: all of it") << "xy" << 2 << "ab c"
                                              << "xyab c";
    QTest::newRow("line feed") << "" << 0 << "abc\ndef"
                               << "abc";
    QTest::newRow("carriage return and line feed") << "" << 0 << "abc\r\ndef\r\n"
                                                   << "abc";
    QTest::newRow("into the middle of the text") << "xy" << 1 << "ab\ncd"
                                                 << "xaby";
    QTest::newRow("at the start, the rest kept") << "xy" << 0 << "ab\r\ncd\nef"
                                                 << "abxy";
    // The break is the first thing on the clipboard, so the part before it is empty and the box
    // keeps its text.
    QTest::newRow("a break first: nothing") << "xy" << 2 << "\r\nab"
                                            << "xy";
    QTest::newRow("blanks kept up to the break") << "" << 0 << " a b \n"
                                                 << " a b ";
}

// A real paste from the clipboard with the paste keys, read back from the box.
void WindowLayerTest::pasteTakesTheTextUpToItsFirstLineBreak() {
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    QVERIFY(ShowAndActivate(window_));
    auto* edit = qobject_cast<QLineEdit*>(ChildNamed(window_, "Edit"));
    QVERIFY(edit);
    edit->setFocus();
    TypeText(edit, before);
    // Typing leaves the cursor at the end of the text, so it is moved after the typing and just
    // before the paste.
    edit->setCursorPosition(cursor);
    QGuiApplication::clipboard()->setText(clipboard);
    // Makes sure the line breaks are still on the clipboard, so that a wrong result can be put
    // down to the box.
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QTest::keySequence(edit, QKeySequence::Paste);
    // Read through the form's control, because the display holds stars and could not tell one
    // pasted letter from another.
    QCOMPARE(QString::fromStdString(form_->Edit->Text()), after);
    QCOMPARE(edit->displayText(), QString(after.size(), QLatin1Char('*')));
}

void WindowLayerTest::buttonKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("presses");
    QTest::newRow("Enter presses") << int(Qt::Key_Return) << "click" << 1;
    QTest::newRow("keypad Enter presses") << int(Qt::Key_Enter) << "click" << 1;
    QTest::newRow("Space pressed and released presses") << int(Qt::Key_Space) << "click" << 1;
    // Space acts on release. This row sends the press alone and expects 0, where the row above
    // adds the release and expects 1.
    QTest::newRow("Space held down has not pressed yet") << int(Qt::Key_Space) << "press" << 0;
    QTest::newRow("Esc does nothing") << int(Qt::Key_Escape) << "click" << 0;
    QTest::newRow("a letter does nothing") << int(Qt::Key_A) << "click" << 0;
}

void WindowLayerTest::buttonKeys() {
    QFETCH(int, key);
    QFETCH(QString, how);
    QFETCH(int, presses);
    QVERIFY(ShowAndActivate(window_));
    QWidget* button = ChildNamed(window_, "Button");
    button->setFocus();
    // Key events act on the focused control, and the focus may arrive late, so the test waits for
    // it before sending the key.
    QTRY_COMPARE(QApplication::focusWidget(), button);
    if (how == "click")
        QTest::keyClick(button, Qt::Key(key));
    else
        QTest::keyPress(button, Qt::Key(key));
    // The left side is the form's counter, the right side the expected number from the data row.
    // The form is new in each row, so the counter began at 0.
    QCOMPARE(form_->presses, presses);
    // Matters most for Esc, which must not close the form either.
    QVERIFY(window_->isVisible());
}

void WindowLayerTest::buttonMouse_data() {
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("presses");
    QTest::newRow("released over the button") << QPoint(40, 12) << 1;
    // Points are relative to the button, which is 25 high: y = 60 is below it, while (40, 12) is
    // near its middle.
    QTest::newRow("released off the button") << QPoint(40, 60) << 0;
}

void WindowLayerTest::buttonMouse() {
    QFETCH(QPoint, releaseAt);
    QFETCH(int, presses);
    QVERIFY(ShowAndActivate(window_));
    QWidget* edit = ChildNamed(window_, "Edit");
    // The focus starts in the password box, so finding it on the button after the press shows that
    // the press moved it.
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QWidget* button = ChildNamed(window_, "Button");
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(QApplication::focusWidget(), button);
    // Holding the mouse button down is not yet a press; the release decides, by where the pointer
    // is at that moment.
    QCOMPARE(form_->presses, 0);
    QTest::mouseMove(button, releaseAt);
    QTest::mouseRelease(button, Qt::LeftButton, {}, releaseAt);
    QCOMPARE(form_->presses, presses);
}

void WindowLayerTest::buttonFaces_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("ring");
    // The colours of the second row from the top and the second from the bottom: of the ring when
    // there is one, otherwise of the button's face.
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    const QColor white("#FFFFFF"), silver("#C0C0C0");
    QTest::newRow("normal: background gradient") << "normal" << false << white << silver;
    QTest::newRow("pointer over: highlight ring") << "over" << true << QColor("#FFF3CE") << QColor("#E99600");
    QTest::newRow("keyboard focus: focus ring") << "focus" << true << white << QColor("#6D84EF");
    QTest::newRow("focus and pointer over: the highlight ring wins")
        << "focus+over" << true << QColor("#FFF3CE") << QColor("#E99600");
    QTest::newRow("held down: click gradient") << "down" << false << QColor("#D6CFC6") << QColor("#F7F3EB");
    // The press has given the button the focus, so once the pointer is off it the focus ring is
    // what remains.
    QTest::newRow("held down, pointer moved off: focus ring") << "down+off" << true << white << QColor("#6D84EF");
}

void WindowLayerTest::buttonFaces() {
    QFETCH(QString, state);
    QFETCH(bool, ring);
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    QVERIFY(ShowAndActivate(window_));
    QWidget* edit = ChildNamed(window_, "Edit");
    QWidget* button = ChildNamed(window_, "Button");
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    const QPoint inside(40, 12);
    // A pointer that already rested on the button would draw the highlight ring in rows that do
    // not expect it.
    QVERIFY(!button->underMouse());
    // The state names are matched by their parts: "focus+over" goes through this step and the
    // next, while "down+off" takes the two mouse steps further down.
    if (state.startsWith("focus")) {
        // The focus is moved with the keyboard, as a user would do it, and not set directly.
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), button);
    }
    if (state.endsWith("over")) {
        // The pointer moves on the display; the button hears of it only when the display says so.
        QTest::mouseMove(button, inside);
        QTRY_VERIFY(button->underMouse());
    }
    if (state.startsWith("down")) QTest::mousePress(button, Qt::LeftButton, {}, inside);
    if (state == "down+off") QTest::mouseMove(button, QPoint(40, 60));

    const QImage image = button->grab().toImage();
    const int w = image.width(), h = image.height(), mid = w / 2;
    const int ringWidth = form_->Button->BorderWidth();
    QCOMPARE(ringWidth, 2);
    QCOMPARE(image.pixelColor(0, 0), QApplication::palette().color(QPalette::Button));
    // One pixel in from the edge, to pass the outline. For the 25 pixel high button the two rows
    // are 1 and 23, at the middle column, 44.
    QCOMPARE(image.pixelColor(mid, 1), from);
    QCOMPARE(image.pixelColor(mid, h - 2), to);
    if (ring) {
        // The normal face, inset by the ring's width.
        QCOMPARE(image.pixelColor(mid, 1 + ringWidth), QColor("#FFFFFF"));
        QCOMPARE(image.pixelColor(mid, h - 2 - ringWidth), QColor("#C0C0C0"));
        // At half height, columns 1 and 2 belong to the ring and column 3 to the face, so the
        // colour must change exactly there. This checks the ring's width at the side.
        QCOMPARE(image.pixelColor(1, h / 2), image.pixelColor(ringWidth, h / 2));
        QVERIFY(image.pixelColor(ringWidth, h / 2) != image.pixelColor(ringWidth + 1, h / 2));
    } else {
        // The gradient runs from top to bottom, so without a ring the pixels of one row are equal:
        // columns 1 and 3 match.
        QCOMPARE(image.pixelColor(1, h / 2), image.pixelColor(ringWidth + 1, h / 2));
    }
    // Ends the press begun above, so that no mouse button stays down for the next row. The release
    // is off the button and does not count as a press.
    if (state.startsWith("down")) QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 60));
}

namespace {

// The bounding box of the dark (caption) pixels of an image.
QRect DarkPixels(const QImage& image) {
    // Starts as a null rectangle, which a union ignores, so the first dark pixel becomes the box.
    // An image without dark pixels gives an empty result.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Lightness goes from 0 to 255. The gradient colours lie far above 80 (silver has
            // 192), so the face is not taken for caption.
            if (image.pixelColor(x, y).lightness() < 80) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

}  // namespace

void WindowLayerTest::heldDownCaptionMovesOnePixelRightAndDown() {
    QVERIFY(ShowAndActivate(window_));
    QWidget* button = ChildNamed(window_, "Button");
    // The outline is dark too: compare the inside only.
    const QRect inside = button->rect().adjusted(3, 3, -3, -3);
    // Both pictures are cut with the same rectangle, 3 pixels in on each side, so positions in one
    // can be compared directly with those in the other.
    const QRect up = DarkPixels(button->grab().toImage().copy(inside));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 12));
    const QRect down = DarkPixels(button->grab().toImage().copy(inside));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 12));
    // Without a caption found in the first picture, the comparison below would say nothing about
    // movement.
    QVERIFY(!up.isEmpty());
    // Compares size as well as place: the caption moves by one pixel each way and keeps its
    // extent.
    QCOMPARE(down, up.translated(1, 1));
}

QTEST_MAIN(WindowLayerTest)
#include "WindowLayerTest.moc"
