// A termination request (what SIGTERM, SIGINT and SIGHUP make) on the real Qt boxes: the box that
// shows is answered OK, later boxes at once, and the main form closes once the handler returns.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"

namespace {

// The smallest main form these tests need: one button, whose click handler gives them a place to
// open boxes from inside the running loop.
class StartForm : public TForm {
public:
    explicit StartForm(TComponent* owner) : TForm(owner) {
        SetName("Start");
        SetCaption("Start");
        SetClientWidth(120);
        SetClientHeight(40);
        Button = new TdxButton(this);
        Button->SetName("Button");
        Button->SetBounds(8, 8, 88, 25);
        Button->SetCaption("START");
    }

    TdxButton* Button;
};

// Watches the modal boxes that show until it goes; asks for termination when the first one is up.
class BoxWatch {
public:
    explicit BoxWatch(TApplication& application) {
        // A box runs its own event loop, in which timers still fire, so polling every 10 ms
        // reaches it while the handler that opened it is blocked. The connection captures this,
        // but ends with the member timer.
        QObject::connect(&timer_, &QTimer::timeout, [this, &application] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible()) return;
            // One box is met on many ticks; the set keeps its address once, so BoxesSeen() counts
            // boxes and not ticks.
            seen_.insert(box);
            if (!requested_) {
                // Set before the call, so a tick that arrives while the request is being handled
                // does not make a second one.
                requested_ = true;
                application.RequestTermination();
            }
        });
        timer_.start(10);
    }

    std::size_t BoxesSeen() const { return seen_.size(); }

private:
    QTimer timer_;
    std::set<QWidget*> seen_;
    bool requested_ = false;
};

// Ends a loop that would otherwise hang the test.
class LoopGuard {
public:
    LoopGuard() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The flag lets the test tell this forced end from a normal return of Run(), which
            // looks the same to the caller.
            timedOut = true;
            QCoreApplication::exit(1);
        });
        timer_.start(10000);
    }
    bool timedOut = false;

private:
    QTimer timer_;
};

}  // namespace

class TerminationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxesAreAnsweredOkAndTheFormClosesWhenTheHandlerReturns_data();
    void boxesAreAnsweredOkAndTheFormClosesWhenTheHandlerReturns();
    void requestWhileIdleClosesTheMainForm();
    void boxShownFromATimerIsAnsweredAndTheMainFormCloses();
    void requestBeforeTheLoopEndsItAtOnce();

private:
    std::unique_ptr<TApplication> app_;
    StartForm* form_ = nullptr;
    QWidget* window_ = nullptr;
};

// Qt Test calls this before each test function and each data row, so every run starts with a new
// application that has not been asked to terminate.
void TerminationTest::init() {
    app_ = std::make_unique<TApplication>();
    app_->CreateForm(form_);
    window_ = WindowNamed("Start");
    QVERIFY(window_);
}

void TerminationTest::cleanup() {
    // The application owns the form, so both raw pointers are dead after this and are cleared at
    // once.
    app_.reset();
    form_ = nullptr;
    window_ = nullptr;
}

void TerminationTest::boxesAreAnsweredOkAndTheFormClosesWhenTheHandlerReturns_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("exceptionDisplayFirst");
    QTest::newRow("message box with OK") << mbOk << false;
    QTest::newRow("message box with Yes and No: answered OK too") << mbYesNo << false;
    // The first box comes from ShowException here, so the flags value matters just for the second
    // box.
    QTest::newRow("the exception display") << mbOk << true;
}

void TerminationTest::boxesAreAnsweredOkAndTheFormClosesWhenTheHandlerReturns() {
    QFETCH(int, flags);
    QFETCH(bool, exceptionDisplayFirst);
    std::vector<int> answers;
    bool visibleWhenTheHandlerEnded = false;
    // The handler captures locals by reference. They outlive its use, because the click happens
    // inside Run() and Run() returns before they go.
    form_->Button->OnClick = [&](TObject*) {
        if (exceptionDisplayFirst) {
            app_->ShowException(Exception("Connection lost"));
        } else {
            answers.push_back(app_->MessageBox("first", "", flags));
        }
        // The run goes on after the request: its later boxes and failures show nothing.
        answers.push_back(app_->MessageBox("second", "", flags));
        app_->ShowException(Exception("later"));
        // Taken inside the handler, after the request: the form has to stay open until the handler
        // is through, so this must be true although the window is hidden once Run() returns.
        visibleWhenTheHandlerEnded = window_->isVisible();
    };
    // The click waits in the event queue until Run() starts the loop, by which time the watch and
    // the guard below are in place.
    QTimer::singleShot(50, [this] { QTest::mouseClick(ChildNamed(window_, "Button"), Qt::LeftButton); });
    BoxWatch watch(*app_);
    LoopGuard guard;
    app_->Run();

    QVERIFY(!guard.timedOut);
    // Three displays are asked for, but just the first appears; the two after the request return
    // without a window.
    QCOMPARE(watch.BoxesSeen(), std::size_t{1});
    for (const int answer : answers) QCOMPARE(answer, idOk);
    // ShowException gives no answer to record. The message box rows therefore collect two answers,
    // and the exception row one, from the second box.
    QCOMPARE(answers.size(), std::size_t{exceptionDisplayFirst ? 1u : 2u});
    QVERIFY(visibleWhenTheHandlerEnded);
    QVERIFY(app_->Terminated());
    QVERIFY(!window_->isVisible());
}

void TerminationTest::requestWhileIdleClosesTheMainForm() {
    QTimer::singleShot(50, [this] {
        QVERIFY(window_->isVisible());
        app_->RequestTermination();
    });
    LoopGuard guard;
    app_->Run();
    QVERIFY(!guard.timedOut);
    QVERIFY(app_->Terminated());
    QVERIFY(!window_->isVisible());
}

// A box that no click handler shows (a timer's): the request answers it and still closes the form.
void TerminationTest::boxShownFromATimerIsAnsweredAndTheMainFormCloses() {
    int answer = 0;
    bool shown = false;
    QTimer::singleShot(50, [&] {
        shown = true;
        answer = app_->MessageBox("from a timer", "", mbYesNo);
    });
    BoxWatch watch(*app_);
    LoopGuard guard;
    app_->Run();

    QVERIFY(!guard.timedOut);
    // Without this, a loop that ended before the timer fired would be harder to tell from a box
    // that was answered wrongly.
    QVERIFY(shown);
    QCOMPARE(watch.BoxesSeen(), std::size_t{1});
    QCOMPARE(answer, idOk);
    QVERIFY(app_->Terminated());
    QVERIFY(!window_->isVisible());
}

void TerminationTest::requestBeforeTheLoopEndsItAtOnce() {
    app_->RequestTermination();
    // The flag is set by the request itself, before a loop has run. Run() must then return by
    // itself rather than wait for the guard's ten seconds.
    QVERIFY(app_->Terminated());
    LoopGuard guard;
    app_->Run();
    QVERIFY(!guard.timedOut);
}

QTEST_MAIN(TerminationTest)
#include "TerminationTest.moc"
