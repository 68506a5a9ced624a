#pragma once

#include <QString>

class QWidget;

namespace ui_detail {

// Keeps the names that the window manager shows for `window` empty while its title is empty.
// Qt's X11 backend writes the application's name instead of an empty title; this writes the
// empty names back each time the window is made or shown. Elsewhere than X11 it does nothing.
void KeepEmptyTitleEmpty(QWidget& window);

// Sends what waits in the X11 connection's buffer to the display now, for a change that must
// show before the thread blocks. Elsewhere than X11 it does nothing.
void FlushX11() noexcept;

}  // namespace ui_detail
