// What a Linux desktop adds on its own and the window layer takes away again: icons that the
// desktop's style puts on box buttons, and text that a key with Alt or the logo key would type.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

#include "Forms.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"

namespace {

// A style like the one Qt picks under a generic X11 desktop: dialog buttons get theme icons.
class IconButtonsStyle : public QProxyStyle {
public:
    IconButtonsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class EditForm : public TForm {
public:
    explicit EditForm(TComponent* owner) : TForm(owner) {
        SetName("EditForm");
        SetClientWidth(200);
        SetClientHeight(40);
        Edit = new TcxTextEdit(this);
        Edit->SetName("Edit");
        Edit->SetBounds(8, 8, 150, 21);
        Edit->Properties().SetEchoMode(eemPassword);
        Edit->Properties().SetPasswordChar('*');
    }

    TcxTextEdit* Edit;
};

}  // namespace

class DesktopInputTest : public QObject {
    Q_OBJECT

private slots:
    void boxButtonsCarryNoIcon_data();
    void boxButtonsCarryNoIcon();
    void passwordBoxTypesNoTextForCommandKeys_data();
    void passwordBoxTypesNoTextForCommandKeys();
};

void DesktopInputTest::boxButtonsCarryNoIcon_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("the program's message box") << "message";
    QTest::newRow("the exception display") << "exception";
}

void DesktopInputTest::boxButtonsCarryNoIcon() {
    QFETCH(QString, box);
    const QString styleBefore = QApplication::style()->name();
    QApplication::setStyle(new IconButtonsStyle);
    TApplication application;
    int buttons = 0;
    int withIcon = 0;
    DismissNextBox([&](QWidget* widget) {
        auto* shown = qobject_cast<QMessageBox*>(widget);
        QVERIFY(shown);
        for (QAbstractButton* button : shown->buttons()) {
            ++buttons;
            if (!button->icon().isNull()) ++withIcon;
        }
    });
    if (box == "message") application.MessageBox("text", "", mbOk);
    if (box == "exception") application.ShowException(Exception("text"));
    QApplication::setStyle(styleBefore);
    QCOMPARE(buttons, 1);
    QCOMPARE(withIcon, 0);
}

void DesktopInputTest::passwordBoxTypesNoTextForCommandKeys_data() {
    // Keys as Qt's X11 backend reports them with a Polish keyboard map.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "s" << int(Qt::AltModifier) << "";
    QTest::newRow("Alt+Z") << int(Qt::Key_Z) << "z" << int(Qt::AltModifier) << "";
    QTest::newRow("Shift+Alt+S") << int(Qt::Key_S) << "S" << int(Qt::ShiftModifier | Qt::AltModifier) << "";
    QTest::newRow("Super+S") << int(Qt::Key_S) << "s" << int(Qt::MetaModifier) << "";
    QTest::newRow("AltGr+A types a-ogonek")
        << 0x104 << QString::fromUtf8("ą") << int(Qt::GroupSwitchModifier) << QString::fromUtf8("ą");
    QTest::newRow("Shift+AltGr+A types A-ogonek")
        << 0x104 << QString::fromUtf8("Ą") << int(Qt::ShiftModifier | Qt::GroupSwitchModifier)
        << QString::fromUtf8("Ą");
    QTest::newRow("Shift+S types S") << int(Qt::Key_S) << "S" << int(Qt::ShiftModifier) << "S";
}

void DesktopInputTest::passwordBoxTypesNoTextForCommandKeys() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    TApplication application;
    EditForm* form = nullptr;
    application.CreateForm(form);
    QWidget* window = WindowNamed("EditForm");
    QVERIFY(ShowAndActivate(window));
    auto* edit = qobject_cast<QLineEdit*>(ChildNamed(window, "Edit"));
    QVERIFY(edit);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QString::fromStdString(form->Edit->Text()), typed);
    QCOMPARE(edit->displayText(), QString(typed.size(), QLatin1Char('*')));
}

QTEST_MAIN(DesktopInputTest)
#include "DesktopInputTest.moc"
