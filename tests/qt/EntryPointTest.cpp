// The entry point's work around the main form: a failure that reaches it is shown by the real
// exception display, and the exit code is 0 on every path.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <vector>

#include "EntryPoint.h"
#include "Forms.h"

namespace {

enum class Construction { Succeeds, ThrowsException, ThrowsStdException, ThrowsInt };

// A main form whose construction ends as `outcome` says; one that succeeds ends the loop at once.
template <Construction outcome>
class StartForm : public TForm {
public:
    explicit StartForm(TComponent* owner) : TForm(owner) {
        SetName("StartForm");
        if constexpr (outcome == Construction::ThrowsException) throw Exception("Connection lost");
        if constexpr (outcome == Construction::ThrowsStdException) throw std::runtime_error("not ours");
        if constexpr (outcome == Construction::ThrowsInt) throw 42;
        Application()->Terminate();
    }
};

// Records and dismisses every box that shows while it exists.
class BoxRecorder {
public:
    struct Box {
        QString text;
        QString caption;
        QMessageBox::Icon icon;
        qsizetype buttons;
    };

    BoxRecorder() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            boxes.push_back({box->text(), box->windowTitle(), box->icon(), box->buttons().size()});
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer_.start(10);
    }

    std::vector<Box> boxes;

private:
    QTimer timer_;
};

template <Construction outcome>
int RunWith(TApplication& application, bool& formMade) {
    StartForm<outcome>* form = nullptr;
    const int exitCode = RunApplication(application, form);
    formMade = form != nullptr;
    return exitCode;
}

}  // namespace

Q_DECLARE_METATYPE(Construction)

class EntryPointTest : public QObject {
    Q_OBJECT

private slots:
    void failuresReachTheExceptionDisplayAndTheExitCodeIsZero_data();
    void failuresReachTheExceptionDisplayAndTheExitCodeIsZero();
};

void EntryPointTest::failuresReachTheExceptionDisplayAndTheExitCodeIsZero_data() {
    QTest::addColumn<Construction>("construction");
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<QString>("text");
    QTest::newRow("an Exception: its message, with the full stop")
        << Construction::ThrowsException << true << "Connection lost.";
    QTest::newRow("a standard exception: an empty box") << Construction::ThrowsStdException << true << "";
    QTest::newRow("not an exception at all: an empty box") << Construction::ThrowsInt << true << "";
    QTest::newRow("no failure: no box") << Construction::Succeeds << false << "";
}

void EntryPointTest::failuresReachTheExceptionDisplayAndTheExitCodeIsZero() {
    QFETCH(Construction, construction);
    QFETCH(bool, boxShown);
    QFETCH(QString, text);

    TApplication application;
    BoxRecorder recorder;
    bool formMade = false;
    int exitCode = -1;
    switch (construction) {
        case Construction::Succeeds: exitCode = RunWith<Construction::Succeeds>(application, formMade); break;
        case Construction::ThrowsException:
            exitCode = RunWith<Construction::ThrowsException>(application, formMade);
            break;
        case Construction::ThrowsStdException:
            exitCode = RunWith<Construction::ThrowsStdException>(application, formMade);
            break;
        case Construction::ThrowsInt: exitCode = RunWith<Construction::ThrowsInt>(application, formMade); break;
    }

    QCOMPARE(exitCode, 0);
    QCOMPARE(formMade, construction == Construction::Succeeds);
    QCOMPARE(recorder.boxes.size(), std::size_t{boxShown ? 1u : 0u});
    if (!boxShown) return;
    const BoxRecorder::Box& box = recorder.boxes.front();
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, QString::fromStdString(application.Title()));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, qsizetype{1});
}

QTEST_MAIN(EntryPointTest)
#include "EntryPointTest.moc"
