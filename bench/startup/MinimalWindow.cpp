// The smallest Qt 6 Widgets program that shows a window, to compare the utility's start-up
// with. With --load-client it also loads the Firebird client library before the window is
// made, as the utility does when it creates its database components.
#include <dlfcn.h>

#include <QApplication>
#include <QWidget>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--load-client") == 0) {
        if (!dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL)) {
            std::cerr << "cannot load libfbclient.so.2: " << dlerror() << '\n';
            return 1;
        }
    }
    QWidget window;
    window.setWindowTitle("Qt");
    window.resize(400, 200);
    window.show();
    return application.exec();
}
