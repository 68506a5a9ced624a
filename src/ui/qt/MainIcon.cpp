/*
 * Builds the icon from compiled-in XPM data; needs an existing QGuiApplication.
 */
#include "MainIcon.h"

namespace {

#include "MainIcon.xpm"

}  // namespace

QPixmap MainIcon() { return QPixmap(kMainIcon); }
