// Work that must be done before the program ends, and the wait cursor, on the Qt window layer.

#include <QApplication>
#include <QCursor>
#include <QTest>

#include <optional>
#include <stdexcept>

#include "Forms.h"

// Each test makes its own TApplication on the stack, so pending work, a termination request or a
// wait cursor in one test or data row does not reach the next.
class PendingWorkTest : public QObject {
    Q_OBJECT

private slots:
    void doneOnceWhicheverWayItEnds_data();
    void doneOnceWhicheverWayItEnds();
    void failureOfAnEarlierRunComesOutOfRunOnce();
    void onlyTheWorkStillPendingIsDoneAtTheEnd();
    void waitCursorWhileAnyScopeLasts();
};

void PendingWorkTest::doneOnceWhicheverWayItEnds_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("doneBeforeTheEnd");
    QTest::newRow("run by the handler, then the handler returns") << "run" << 1;
    // Nothing runs the work inside the scope in this row, so 0 is expected there and the
    // destructor must bring the count to 1.
    QTest::newRow("the handler returns, or leaves by a failure") << "scope" << 0;
    QTest::newRow("the process ends under the handler") << "process" << 1;
    QTest::newRow("the session ends under the handler") << "session" << 1;
}

void PendingWorkTest::doneOnceWhicheverWayItEnds() {
    QFETCH(QString, ending);
    QFETCH(int, doneBeforeTheEnd);
    TApplication application;
    int done = 0;
    {
        // Declared after the counter and the application and in an inner block, so it is destroyed
        // while both still exist. Its destructor may still call the lambda, which writes to the
        // counter.
        TApplication::PendingWork work(application, "reason", [&done] { ++done; });
        QCOMPARE(done, 0);
        if (ending == "run") work.Run();
        if (ending == "process") application.RunPendingWork();
        if (ending == "session") application.EndSession();
        QCOMPARE(done, doneBeforeTheEnd);
        QCOMPARE(work.Done(), doneBeforeTheEnd == 1);
        // The handler's own step after a session's or the process's end finds it done.
        if (ending != "scope") {
            work.Run();
            QCOMPARE(done, 1);
        }
    }
    QCOMPARE(done, 1);
    // Running the pending work alone does not ask for termination: the "process" row leaves the
    // flag false, and just the "session" row sets it.
    QCOMPARE(application.TerminationRequested(), ending == "session");
}

void PendingWorkTest::failureOfAnEarlierRunComesOutOfRunOnce() {
    TApplication application;
    int tries = 0;
    TApplication::PendingWork work(application, "reason", [&tries] {
        ++tries;
        throw Exception("online request refused");
    });
    // The work throws here, yet the call returns normally. The failure is kept with the work and
    // comes out of the next Run(), where the handler can catch it.
    application.RunPendingWork();
    QCOMPARE(tries, 1);
    bool thrown = false;
    try {
        work.Run();
    } catch (const Exception& failure) {
        thrown = failure.Message() == "online request refused";
    }
    QVERIFY(thrown);
    // The failure has been handed over once, so this Run() neither throws nor tries the work
    // again, and the count stays at 1.
    work.Run();
    QCOMPARE(tries, 1);
}

void PendingWorkTest::onlyTheWorkStillPendingIsDoneAtTheEnd() {
    TApplication application;
    int first = 0;
    int second = 0;
    // The optional lets the test destroy this work early, while the application lives on.
    std::optional<TApplication::PendingWork> earlier;
    earlier.emplace(application, "first", [&first] { ++first; });
    earlier.reset();
    QCOMPARE(first, 1);
    TApplication::PendingWork later(application, "second", [&second] { ++second; });
    // Work that has been destroyed is no longer known to the application: were it still listed,
    // its callback would run again and the first count would be 2.
    application.RunPendingWork();
    QCOMPARE(first, 1);
    QCOMPARE(second, 1);
}

void PendingWorkTest::waitCursorWhileAnyScopeLasts() {
    TApplication application;
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        const TApplication::WaitCursor outer(application);
        QVERIFY(application.ShowsWaitCursor());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            const TApplication::WaitCursor inner(application);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The end of the inner scope must leave the cursor in place. Just the end of the outermost
        // one takes it away, after which overrideCursor() is null again.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!application.ShowsWaitCursor());
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(PendingWorkTest)
#include "PendingWorkTest.moc"
