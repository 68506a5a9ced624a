/*
 * Finds, shows and drives real Qt widgets for the window tests. Both lookups give null when
 * nothing matches. DismissNextBox has to be called before the box opens, as it leaves behind a
 * timer that works from inside the box's own loop.
 */
#include "UiTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

QWidget* WindowNamed(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) return widget;
    }
    return nullptr;
}

QWidget* ChildNamed(QWidget* window, const QString& name) {
    return window ? window->findChild<QWidget*>(name) : nullptr;
}

bool ShowAndActivate(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void DismissNextBox(std::function<void(QWidget* box)> whileShown) {
    // Polls, since the box runs its own loop inside the event that opened it.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, whileShown] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) return;
        // Stopped before the callback, so that events handled there cannot start it twice; deleted
        // later, because the timer is still emitting its signal.
        timer->stop();
        timer->deleteLater();
        if (whileShown) whileShown(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    timer->start();
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        // The text carries the character, so a letter without a key code still arrives: "a" is
        // sent as Key_A, "ł" (0x142) as Key_unknown.
        const Qt::Key key = character.isLetterOrNumber() && character.unicode() < 0x80
                                ? Qt::Key(character.toUpper().unicode())
                                : (character == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown);
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
    }
}

QColor PixelOf(QWidget* widget, int x, int y) { return widget->grab().toImage().pixelColor(x, y); }
