/*
 * Reads from the X server how wide a window's frame is and recognises the event that announces a
 * change of it. Both go through Qt's own X11 connection; without one, the extents are empty and no
 * event matches, so callers can ask on any platform.
 */
#include "FrameExtents.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace ui_detail {

namespace {

// XCB allocates replies with malloc and leaves them to the caller, hence free as the deleter.
template <class Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
    static constexpr char name[] = "_NET_FRAME_EXTENTS";
    // The 0 has the server create the atom if it does not exist yet. The length leaves out the
    // closing null: 18 characters.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

bool IsOnX11() { return X11Connection() != nullptr; }

std::optional<QMargins> ReportedFrameExtents(const QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    // Asking winId of a window not yet created would create it, so such a window counts as
    // unreported.
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    const xcb_atom_t atom = FrameExtentsAtom(connection);
    if (atom == XCB_ATOM_NONE) return std::nullopt;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), atom, XCB_ATOM_CARDINAL, 0, 4);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // Four 32-bit values make 16 bytes. A property not set yet comes back with format 0 and ends
    // here too.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return std::nullopt;
    // Left, right, top, bottom.
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins wants left, top, right, bottom, so the middle two swap: 5, 5, 30, 6 becomes (5, 30,
    // 5, 6).
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                    static_cast<int>(extents[3]));
}

bool IsFrameExtentsReport(const QWidget& window, const QByteArray& eventType, const void* message) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    // The atom costs a round trip to the server, so it is asked for last, only for this window's
    // property changes.
    return notify->window == static_cast<xcb_window_t>(window.winId()) && notify->atom == FrameExtentsAtom(connection);
}

}  // namespace ui_detail
