// The program's window on a real X11 display whose density the desktop sets (Xft.dpi): the
// font and the layout grow by the window's own rule, and the X server shows exact button faces.
// tests/x11/density_test.sh runs it once per density, telling it in USUWANIE_DESKTOP_DPI
// what it set.

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <map>
#include <memory>
#include <utility>

#include "ButtonFace.h"
#include "UiTestSupport.h"
#include "uMain.h"

namespace {

const char kLabelCaption[] = "Hasło administratora SYSDBA";

// The text heights of the fonts at the character heights that -11 takes at 96, 120 and 144
// pixels per inch (11, 14 and 17): Wine's MS Sans Serif draws them with its strikes of 13, 16
// and 20 pixels, Liberation Sans in outlines.
const std::map<std::pair<QString, int>, int> kTextHeights{
    {{"MS Sans Serif", 96}, 13},   {{"MS Sans Serif", 120}, 16},   {{"MS Sans Serif", 144}, 20},
    {{"Liberation Sans", 96}, 12}, {{"Liberation Sans", 120}, 16}, {{"Liberation Sans", 144}, 19},
};

QColor Rgb(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

}  // namespace

class MainWindowDensityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void qtDoesNotScaleOnItsOwn();
    void fontIsTheDesignFontAtTheScaledHeight();
    void labelIsSizedToItsText();
    void layoutGrowsWithTheTextHeight_data();
    void layoutGrowsWithTheTextHeight();
    void buttonFacesOnTheScreenAreExact_data();
    void buttonFacesOnTheScreenAreExact();

private:
    // A design length by the rule: unchanged at 96 pixels per inch, else scaled by the text
    // height over the design text height 13.
    int Scaled(int length) const { return TForm::ScaledLength(length, density_, 96, textHeight_, 13); }

    int density_ = 0;
    QString family_;
    int textHeight_ = 0;
    std::unique_ptr<RecordingApplication> app_;
    QWidget* window_ = nullptr;
};

void MainWindowDensityTest::initTestCase() {
    density_ = qEnvironmentVariableIntValue("USUWANIE_DESKTOP_DPI");
    QVERIFY2(density_ > 0, "USUWANIE_DESKTOP_DPI unset: tests/x11/density_test.sh sets it with Xft.dpi");
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    // The font file itself when it can be read, else the first fall-back family installed.
    QFile wineFont("/usr/share/wine/fonts/ms_sans_serif.ttf");
    family_ = wineFont.open(QIODevice::ReadOnly) && wineFont.size() > 0 ? "MS Sans Serif" : "Liberation Sans";
    QVERIFY2(kTextHeights.count({family_, density_}), qPrintable(QString("no case for %1 at %2").arg(family_).arg(density_)));
    textHeight_ = kTextHeights.at({family_, density_});
}

void MainWindowDensityTest::init() {
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    app_ = std::make_unique<RecordingApplication>();
    app_->CreateForm(FMain);
    QVERIFY(FMain);
    window_ = WindowNamed("FMain");
    QVERIFY(window_);
}

void MainWindowDensityTest::cleanup() {
    app_.reset();
    FMain = nullptr;
    window_ = nullptr;
}

void MainWindowDensityTest::qtDoesNotScaleOnItsOwn() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(qRound(screen->logicalDotsPerInchY()), density_);
    QCOMPARE(screen->devicePixelRatio(), 1.0);
    QVERIFY(ShowAndActivate(window_));
    QCOMPARE(window_->devicePixelRatio(), 1.0);
}

void MainWindowDensityTest::fontIsTheDesignFontAtTheScaledHeight() {
    auto* label = qobject_cast<QLabel*>(ChildNamed(window_, "Label1"));
    QVERIFY(label);
    // What the font engine draws with, not what was asked for.
    QCOMPARE(QFontInfo(label->font()).family(), family_);
    QCOMPARE(QFontMetrics(label->font()).height(), textHeight_);
    QCOMPARE(QFontMetrics(window_->font()).height(), textHeight_);
}

void MainWindowDensityTest::labelIsSizedToItsText() {
    QWidget* label = ChildNamed(window_, "Label1");
    QVERIFY(label);
    const QFontMetrics metrics(label->font());
    const QSize text(metrics.horizontalAdvance(QString::fromUtf8(kLabelCaption)), metrics.height());
    QCOMPARE(label->geometry(), QRect(QPoint(Scaled(8), Scaled(8)), text));
    if (family_ == "MS Sans Serif" && density_ == 96) QCOMPARE(label->size(), QSize(143, 13));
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

void MainWindowDensityTest::buttonFacesOnTheScreenAreExact_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("START") << "dxButton1";
    QTest::newRow("Zamknij") << "BZamknij";
}

// The normal face as the X server shows it: one outline row at the top and at the bottom,
// every row inside the exact gradient from #FFFFFF to #C0C0C0 and the same colour across.
void MainWindowDensityTest::buttonFacesOnTheScreenAreExact() {
    QFETCH(QString, name);
    QVERIFY(ShowAndActivate(window_));
    QWidget* button = ChildNamed(window_, name);
    QVERIFY(button);
    const QRect area(button->mapTo(window_, QPoint(0, 0)), button->size());
    const QColor outline = Rgb(kdxButtonOutline);
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto grab = [&] { return screen->grabWindow(window_->winId(), area.x(), area.y(), area.width(), area.height()).toImage(); };
    // Drawn on the screen once the outline is there.
    QTRY_COMPARE(grab().pixelColor(area.width() / 2, area.height() - 1), outline);
    const QImage face = grab();
    const int w = face.width(), h = face.height();
    QCOMPARE(QSize(w, h), QSize(Scaled(name == "dxButton1" ? 88 : 60), Scaled(25)));
    const int column = 3;  // left of the caption
    QCOMPARE(face.pixelColor(column, 0), outline);
    QCOMPARE(face.pixelColor(column, h - 1), outline);
    for (int row = 1; row <= h - 2; ++row) {
        const QColor expected = Rgb(GradientRow(RGBColor(0xFF, 0xFF, 0xFF), clSilver, row - 1, h - 3));
        QVERIFY2(face.pixelColor(column, row) == expected,
                 qPrintable(QString("row %1 of %2: %3, the gradient has %4")
                                .arg(row).arg(h).arg(face.pixelColor(column, row).name(), expected.name())));
    }
    QCOMPARE(face.pixelColor(column, h - 2), QColor("#C0C0C0"));
    // Rows clear of the caption: the same colour from the left outline to the right one.
    for (const int row : {1, 2, h - 3, h - 2}) {
        const TColumns body = BodyColumns(row, w, h);
        for (int x = body.left; x <= body.right; ++x) {
            QVERIFY2(face.pixelColor(x, row) == face.pixelColor(column, row),
                     qPrintable(QString("row %1, column %2: %3").arg(row).arg(x).arg(face.pixelColor(x, row).name())));
        }
        QCOMPARE(face.pixelColor(body.left - 1, row), outline);
        QCOMPARE(face.pixelColor(body.right + 1, row), outline);
    }
}

// The program's own Qt set-up (Qt's scaling off, the design font added), made before the tests'
// application objects, which use it.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    MainWindowDensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowDensityTest.moc"
