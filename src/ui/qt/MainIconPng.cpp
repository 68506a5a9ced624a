// Writes the program's icon to a PNG file, for the desktop's menu: usage main_icon_png FILE.

#include <QImage>
#include <QString>

namespace {

#include "MainIcon.xpm"

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    return QImage(kMainIcon).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
