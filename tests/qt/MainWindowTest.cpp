// The program's window, built from its definition, driven by real keys and mouse clicks.

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <memory>

#include "UiTestSupport.h"
#include "uMain.h"

namespace {

const char kPasswordRequest[] = "Proszę podać hasło administratora SYSDBA bazy danych.";

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void caption();
    void clientSizeIsFixed();
    void controlGeometry_data();
    void controlGeometry();
    void labelAndButtonCaptions();
    void componentsAreWiredTogether();
    void startsCentredWithTheFocusInThePasswordBox();
    void tabOrderWraps_data();
    void tabOrderWraps();
    void typedPasswordIsMasked();
    void keys_data();
    void keys();
    void startWithAnEmptyBoxAsksForThePassword();
    void focusStaysOnStartAfterAClickAndADismissedBox();
    void zamknijAndTheCloseBoxEndTheProgram_data();
    void zamknijAndTheCloseBoxEndTheProgram();
    void buttonFaces_data();
    void buttonFaces();

private:
    QWidget* Control(const char* name) const { return ChildNamed(window_, name); }

    std::unique_ptr<RecordingApplication> app_;
    QWidget* window_ = nullptr;
    int starts_ = 0;
    int closes_ = 0;
};

void MainWindowTest::init() {
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    app_ = std::make_unique<RecordingApplication>();
    app_->CreateForm(FMain);
    QVERIFY(FMain);
    window_ = WindowNamed("FMain");
    QVERIFY(window_);
    starts_ = closes_ = 0;
}

void MainWindowTest::cleanup() {
    app_.reset();
    FMain = nullptr;
    window_ = nullptr;
}

void MainWindowTest::caption() {
    QCOMPARE(window_->windowTitle(), QString::fromUtf8("Usuwanie nieaktywnych użytkowników"));
}

void MainWindowTest::clientSizeIsFixed() {
    QCOMPARE(window_->size(), QSize(264, 91));
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QVERIFY(!window_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window_->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

void MainWindowTest::controlGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // width or height -1: sized to its content
    QTest::newRow("Label1, sized to its text") << "Label1" << QRect(8, 8, -1, -1);
    QTest::newRow("EPasswd, one line high") << "EPasswd" << QRect(8, 24, 249, -1);
    QTest::newRow("dxButton1 (START)") << "dxButton1" << QRect(88, 56, 88, 25);
    QTest::newRow("BZamknij") << "BZamknij" << QRect(196, 56, 60, 25);
}

void MainWindowTest::controlGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QWidget* control = ChildNamed(window_, name);
    QVERIFY(control);
    const QRect actual = control->geometry();
    QCOMPARE(actual.topLeft(), geometry.topLeft());
    const QSize content = control->sizeHint();
    QCOMPARE(actual.width(), geometry.width() >= 0 ? geometry.width() : content.width());
    QCOMPARE(actual.height(), geometry.height() >= 0 ? geometry.height() : content.height());
    QVERIFY(window_->rect().contains(actual));
}

void MainWindowTest::labelAndButtonCaptions() {
    auto* label = qobject_cast<QLabel*>(Control("Label1"));
    QVERIFY(label);
    QCOMPARE(label->text(), QString::fromUtf8("Hasło administratora SYSDBA"));
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    QCOMPARE(label->buddy(), nullptr);
    QCOMPARE(FMain->dxButton1->Caption(), std::string("START"));
    QCOMPARE(FMain->BZamknij->Caption(), std::string("Zamknij"));
}

void MainWindowTest::componentsAreWiredTogether() {
    QCOMPARE(FMain->Zmiany->Database(), FMain->Baza);
    QCOMPARE(FMain->Zmiany->Transaction(), FMain->Transaction);
    QCOMPARE(FMain->Zmiany->BufferChunks(), 1000);
    QCOMPARE(FMain->Baza->DefaultTransaction(), FMain->Transaction);
    QCOMPARE(FMain->Baza->SQLDialect(), 3);
    QCOMPARE(FMain->Transaction->DefaultDatabase(), FMain->Baza);
    QCOMPARE(FMain->Transaction->AutoStopAction(), saNone);
    QCOMPARE(FMain->ConfigService->DatabaseName(), std::string("Baza"));
    QCOMPARE(FMain->ConfigService->Protocol(), Local);
    QVERIFY(FMain->ConfigService->LoginPrompt());
    // Owned by the window, in creation order.
    const char* order[] = {"Label1", "EPasswd", "dxButton1",   "BZamknij",
                           "Zmiany", "Baza",    "Transaction", "ConfigService"};
    QCOMPARE(FMain->ComponentCount(), 8);
    for (int i = 0; i < 8; ++i) QCOMPARE(FMain->Component(i)->Name(), std::string(order[i]));
}

void MainWindowTest::startsCentredWithTheFocusInThePasswordBox() {
    app_->Terminate();  // Run shows the window and returns at once
    app_->Run();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QCOMPARE(QApplication::focusWidget(), Control("EPasswd"));
    QCOMPARE(FMain->EPasswd->Text(), std::string());
    // The offscreen platform's screen is 800 x 800 and its frame 2 pixels wide on each side: the
    // frame of 268 x 95 around the client area of 264 x 91 centred, halves rounded toward zero.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 800));
    QCOMPARE(window_->geometry().size(), QSize(264, 91));
    QCOMPARE(window_->frameGeometry(), QRect(266, 352, 268, 95));
}

void MainWindowTest::tabOrderWraps_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("visits");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << QStringList{"dxButton1", "BZamknij", "EPasswd", "dxButton1"};
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << QStringList{"BZamknij", "dxButton1", "EPasswd", "BZamknij"};
}

void MainWindowTest::tabOrderWraps() {
    QFETCH(int, key);
    QFETCH(QStringList, visits);
    FMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QCOMPARE(QApplication::focusWidget(), Control("EPasswd"));
    for (const QString& name : visits) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
}

void MainWindowTest::typedPasswordIsMasked() {
    FMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    auto* edit = qobject_cast<QLineEdit*>(Control("EPasswd"));
    TypeText(edit, QString::fromUtf8("Tajne hasło 1"));
    QCOMPARE(edit->displayText(), QString(13, QLatin1Char('*')));
    QCOMPARE(FMain->EPasswd->Text(), std::string("Tajne hasło 1"));
}

void MainWindowTest::keys_data() {
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("starts");
    QTest::newRow("Enter in the password box starts nothing") << "EPasswd" << int(Qt::Key_Return) << 0;
    QTest::newRow("Esc in the password box does nothing") << "EPasswd" << int(Qt::Key_Escape) << 0;
    QTest::newRow("Enter on START starts") << "dxButton1" << int(Qt::Key_Return) << 1;
    QTest::newRow("Space on START starts") << "dxButton1" << int(Qt::Key_Space) << 1;
    QTest::newRow("Esc on START does nothing") << "dxButton1" << int(Qt::Key_Escape) << 0;
    QTest::newRow("Esc on Zamknij does nothing") << "BZamknij" << int(Qt::Key_Escape) << 0;
}

void MainWindowTest::keys() {
    QFETCH(QString, focusOn);
    QFETCH(int, key);
    QFETCH(int, starts);
    // Count the presses, then let each button do its own work.
    auto start = FMain->dxButton1->OnClick;
    FMain->dxButton1->OnClick = [&, start](TObject* sender) {
        ++starts_;
        start(sender);
    };
    auto close = FMain->BZamknij->OnClick;
    FMain->BZamknij->OnClick = [&, close](TObject* sender) {
        ++closes_;
        close(sender);
    };
    FMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    // Reached by Tab, as a user would.
    while (QApplication::focusWidget()->objectName() != focusOn)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(starts_, starts);
    QCOMPARE(closes_, 0);
    QCOMPARE(app_->boxes.size(), std::size_t(starts));
    QVERIFY(window_->isVisible());
    QVERIFY(!app_->Terminated());
}

void MainWindowTest::startWithAnEmptyBoxAsksForThePassword() {
    FMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QTest::mouseClick(Control("dxButton1"), Qt::LeftButton);
    QCOMPARE(app_->boxes.size(), std::size_t{1});
    QCOMPARE(app_->boxes[0].text, std::string(kPasswordRequest));
    QCOMPARE(app_->boxes[0].caption, std::string());
    QCOMPARE(app_->boxes[0].flags, mbOk);
    QVERIFY(app_->exceptions.empty());
    QVERIFY(!FMain->Baza->Connected());
    QCOMPARE(FMain->Baza->Params().Count(), 0);
}

void MainWindowTest::focusStaysOnStartAfterAClickAndADismissedBox() {
    app_->realBoxes = true;
    FMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QCOMPARE(QApplication::focusWidget(), Control("EPasswd"));
    QString shown;
    DismissNextBox([&](QWidget* box) { shown = qobject_cast<QMessageBox*>(box)->text(); });
    QTest::mouseClick(Control("dxButton1"), Qt::LeftButton);
    QCOMPARE(shown, QString::fromUtf8(kPasswordRequest));
    QTRY_COMPARE(QApplication::activeWindow(), window_);
    QTRY_COMPARE(QApplication::focusWidget(), Control("dxButton1"));
    // Enter now starts another run.
    app_->realBoxes = false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(app_->boxes.size(), std::size_t{2});
}

void MainWindowTest::zamknijAndTheCloseBoxEndTheProgram_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Zamknij clicked") << "click";
    QTest::newRow("Zamknij by Space") << "space";
    QTest::newRow("the close box") << "close box";
}

void MainWindowTest::zamknijAndTheCloseBoxEndTheProgram() {
    QFETCH(QString, how);
    FMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    if (how == "click") QTest::mouseClick(Control("BZamknij"), Qt::LeftButton);
    if (how == "space") {
        Control("BZamknij")->setFocus();
        QTest::keyClick(Control("BZamknij"), Qt::Key_Space);
    }
    if (how == "close box") window_->close();
    QVERIFY(app_->Terminated());
    QVERIFY(!window_->isVisible());
    QVERIFY(app_->boxes.empty());
}

void MainWindowTest::buttonFaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    for (const char* name : {"dxButton1", "BZamknij"}) {
        QTest::addRow("%s normal", name) << name << false << QColor("#FFFFFF") << QColor("#C0C0C0");
        QTest::addRow("%s pointer over", name) << name << true << QColor("#FFF3CE") << QColor("#E99600");
    }
}

void MainWindowTest::buttonFaces() {
    QFETCH(QString, name);
    QFETCH(bool, over);
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    FMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QWidget* button = Control(name.toLatin1().constData());
    if (over) {
        // The pointer moves on the display; the button hears of it only when the display says so.
        QTest::mouseMove(button, QPoint(10, 12));
        QTRY_VERIFY(button->underMouse());
    }
    const QImage image = button->grab().toImage();
    QCOMPARE(image.pixelColor(0, 0), QApplication::palette().color(QPalette::Button));
    QCOMPARE(image.pixelColor(image.width() / 2, 1), from);
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 2), to);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
