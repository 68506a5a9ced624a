#pragma once

#include <QPixmap>

// The program's icon: a database drum with a broom, 32 x 32 pixels in 16 colours.
QPixmap MainIcon();
