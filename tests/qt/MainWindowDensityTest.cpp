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

// The window as it must come out with one font at one density.
struct Layout {
    int textHeight;  // of the font at the character height that -11 takes there
    QSize clientArea;
    QPoint label;
    QRect password;  // its height is the font's own
    QRect start;
    QRect close;
};

// The design (client area 264 x 91, the label at 8, 8, the password box at 8, 24, 249 wide,
// START at 88, 56, 88 x 25, Zamknij at 196, 56, 60 x 25) stays as it is at 96 pixels per inch;
// elsewhere each length grows by the text height over the design text height 13, rounded.
// Wine's MS Sans Serif draws the character heights 11, 14 and 17 with its strikes of 13, 16 and
// 20 pixels, Liberation Sans in outlines 12, 16 and 19 pixels high.
const Layout kDesign{.textHeight = 13,
                     .clientArea = {264, 91},
                     .label = {8, 8},
                     .password = {8, 24, 249, 0},
                     .start = {88, 56, 88, 25},
                     .close = {196, 56, 60, 25}};
const Layout kText16{.textHeight = 16,
                     .clientArea = {325, 112},
                     .label = {10, 10},
                     .password = {10, 30, 306, 0},
                     .start = {108, 69, 108, 31},
                     .close = {241, 69, 74, 31}};
const std::map<std::pair<QString, int>, Layout> kLayouts{
    {{"MS Sans Serif", 96}, kDesign},
    {{"MS Sans Serif", 120}, kText16},
    {{"MS Sans Serif", 144},
     {.textHeight = 20,
      .clientArea = {406, 140},
      .label = {12, 12},
      .password = {12, 37, 383, 0},
      .start = {135, 86, 135, 38},
      .close = {302, 86, 92, 38}}},
    {{"Liberation Sans", 96},
     {.textHeight = 12,
      .clientArea = kDesign.clientArea,
      .label = kDesign.label,
      .password = kDesign.password,
      .start = kDesign.start,
      .close = kDesign.close}},
    {{"Liberation Sans", 120}, kText16},
    {{"Liberation Sans", 144},
     {.textHeight = 19,
      .clientArea = {386, 133},
      .label = {12, 12},
      .password = {12, 35, 364, 0},
      .start = {129, 82, 129, 37},
      .close = {286, 82, 88, 37}}},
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
    int density_ = 0;
    QString family_;
    Layout layout_{};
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
    QVERIFY2(kLayouts.count({family_, density_}),
             qPrintable(QString("no case for %1 at %2").arg(family_).arg(density_)));
    layout_ = kLayouts.at({family_, density_});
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
    QCOMPARE(QFontMetrics(label->font()).height(), layout_.textHeight);
    QCOMPARE(QFontMetrics(window_->font()).height(), layout_.textHeight);
}

void MainWindowDensityTest::labelIsSizedToItsText() {
    QWidget* label = ChildNamed(window_, "Label1");
    QVERIFY(label);
    const QFontMetrics metrics(label->font());
    const QSize text(metrics.horizontalAdvance(QString::fromUtf8(kLabelCaption)), metrics.height());
    QCOMPARE(label->geometry(), QRect(layout_.label, text));
    if (family_ == "MS Sans Serif" && density_ == 96) QCOMPARE(label->size(), QSize(143, 13));
}

void MainWindowDensityTest::layoutGrowsWithTheTextHeight_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("password box") << "EPasswd" << layout_.password;
    QTest::newRow("START") << "dxButton1" << layout_.start;
    QTest::newRow("Zamknij") << "BZamknij" << layout_.close;
}

void MainWindowDensityTest::layoutGrowsWithTheTextHeight() {
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    QCOMPARE(window_->size(), layout_.clientArea);
    QWidget* control = ChildNamed(window_, name);
    QVERIFY(control);
    const QRect actual = control->geometry();
    QCOMPARE(actual.topLeft(), expected.topLeft());
    QCOMPARE(actual.width(), expected.width());
    // The password box sizes its own height to the font.
    if (expected.height() > 0) QCOMPARE(actual.height(), expected.height());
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
    const auto grab = [&] {
        return screen->grabWindow(window_->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
    };
    // Drawn on the screen once the outline is there.
    QTRY_COMPARE(grab().pixelColor(area.width() / 2, area.height() - 1), outline);
    const QImage face = grab();
    const int w = face.width(), h = face.height();
    QCOMPARE(QSize(w, h), (name == "dxButton1" ? layout_.start : layout_.close).size());
    const int column = 3;  // left of the caption
    QCOMPARE(face.pixelColor(column, 0), outline);
    QCOMPARE(face.pixelColor(column, h - 1), outline);
    for (int row = 1; row <= h - 2; ++row) {
        const QColor expected = Rgb(GradientRow(RGBColor(0xFF, 0xFF, 0xFF), clSilver, row - 1, h - 3));
        QVERIFY2(face.pixelColor(column, row) == expected,
                 qPrintable(QString("row %1 of %2: %3, the gradient has %4")
                                .arg(row)
                                .arg(h)
                                .arg(face.pixelColor(column, row).name(), expected.name())));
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
