/*
 * Builds a new pixmap from the included XPM data on each call.
 */
#include "MainIcon.h"

namespace {

#include "MainIcon.xpm"

}  // namespace

QPixmap MainIcon() { return QPixmap(main_icon_xpm); }
