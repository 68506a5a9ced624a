// The program's window on a screen of 120 pixels per inch: the font and the layout grow together.

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>

#include "UiTestSupport.h"
#include "uMain.h"

class MainWindowDensityTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fontGrowsWithTheDensity();
    void layoutGrowsWithTheTextHeight_data();
    void layoutGrowsWithTheTextHeight();

private:
    // A design length at the scale of the window's text: design text height 13.
    int Scaled(int length) const { return static_cast<int>(std::lround(length * textHeight_ / 13.0)); }

    std::unique_ptr<RecordingApplication> app_;
    QWidget* window_ = nullptr;
    int textHeight_ = 0;
};

void MainWindowDensityTest::init() {
    QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), 120);
    app_ = std::make_unique<RecordingApplication>();
    app_->CreateForm(FMain);
    QVERIFY(FMain);
    window_ = WindowNamed("FMain");
    QVERIFY(window_);
    textHeight_ = QFontMetrics(window_->font()).height();
}

void MainWindowDensityTest::cleanup() {
    app_.reset();
    FMain = nullptr;
    window_ = nullptr;
}

void MainWindowDensityTest::fontGrowsWithTheDensity() {
    // 11 pixels at 96 pixels per inch are 13.75, rounded to 14, at 120.
    QCOMPARE(window_->font().pixelSize(), 14);
    QVERIFY2(textHeight_ > 13, qPrintable(QString("text height %1").arg(textHeight_)));
}

void MainWindowDensityTest::layoutGrowsWithTheTextHeight_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("design");
    QTest::newRow("password box") << "EPasswd" << QRect(8, 24, 249, 0);
    QTest::newRow("START") << "dxButton1" << QRect(88, 56, 88, 25);
    QTest::newRow("Zamknij") << "BZamknij" << QRect(196, 56, 60, 25);
}

void MainWindowDensityTest::layoutGrowsWithTheTextHeight() {
    QFETCH(QString, name);
    QFETCH(QRect, design);
    QCOMPARE(window_->size(), QSize(Scaled(264), Scaled(91)));
    QWidget* control = ChildNamed(window_, name);
    QVERIFY(control);
    const QRect actual = control->geometry();
    QCOMPARE(actual.topLeft(), QPoint(Scaled(design.left()), Scaled(design.top())));
    QCOMPARE(actual.width(), Scaled(design.width()));
    // The password box sizes its own height to the font.
    if (design.height() > 0) QCOMPARE(actual.height(), Scaled(design.height()));
}

QTEST_MAIN(MainWindowDensityTest)
#include "MainWindowDensityTest.moc"
