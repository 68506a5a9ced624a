/*
 * Writes zero-length names straight to the X server for windows whose Qt title is empty. An event
 * filter, owned by the window it watches, repeats the write when the window is shown, gets another
 * native id or changes its title. Without an X11 connection nothing is sent.
 */
#include "X11WindowNames.h"

#include <QtGui/qguiapplication_platform.h>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Null without an application or off X11, and the callers then do nothing.
xcb_connection_t* X11Connection() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
#else
    return nullptr;
#endif
}

// Waits for the server's answer. The 0 asks for the atom to be created if it does not exist, so
// XCB_ATOM_NONE means that the request failed. The reply is freed with free(), as xcb requires.
xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

void WriteEmptyNames(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    // winId() would force a native window into being, so a window not yet created is left alone;
    // its later show event writes the names.
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t netName = AtomNamed(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = AtomNamed(connection, "UTF8_STRING");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, nullptr);
    }
    xcb_flush(connection);
}

class EmptyTitleKeeper : public QObject {
public:
    explicit EmptyTitleKeeper(QWidget& window) : QObject(&window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        switch (event->type()) {
            // A show event comes before the window is mapped, so the window manager never
            // sees Qt's name.
            case QEvent::Show:
            case QEvent::WinIdChange:
            case QEvent::WindowTitleChange:
                if (window->windowTitle().isEmpty()) WriteEmptyNames(*window);
                break;
            default: break;
        }
        // False lets the event go on to the window, which still handles it as usual.
        return false;
    }
};

}  // namespace

void ui_detail::KeepEmptyTitleEmpty(QWidget& window) {
    window.installEventFilter(new EmptyTitleKeeper(window));
    if (window.windowTitle().isEmpty()) WriteEmptyNames(window);
}

void ui_detail::FlushX11() noexcept {
    if (xcb_connection_t* connection = X11Connection()) xcb_flush(connection);
}
