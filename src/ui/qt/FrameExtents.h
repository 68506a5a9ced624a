#pragma once

// What the window manager says about a top-level window's frame.

#include <QByteArray>
#include <QMargins>
#include <QWidget>

#include <optional>

namespace ui_detail {

// Whether the application runs on an X11 display.
bool IsOnX11();

// The frame's extents as an X11 window manager reports them for the window
// (_NET_FRAME_EXTENTS); none before it has, or off X11.
std::optional<QMargins> ReportedFrameExtents(const QWidget& window);

// Whether a native event of the window is the window manager's new report of its extents.
bool IsFrameExtentsReport(const QWidget& window, const QByteArray& eventType, const void* message);

}  // namespace ui_detail
