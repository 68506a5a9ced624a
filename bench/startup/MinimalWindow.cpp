// The smallest Qt 6 Widgets program that shows a window, to compare the utility's start-up
// with. With --load-client it also loads the Firebird client library before the window is
// made, as the utility does when it creates its database components. With --text the window
// also shows one line of text, so that the first paint must set up the fonts, as any window
// with a label must.
#include <dlfcn.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bool loadClient = false;
    bool text = false;
    for (int i = 1; i < argc; ++i) {
        loadClient = loadClient || std::strcmp(argv[i], "--load-client") == 0;
        text = text || std::strcmp(argv[i], "--text") == 0;
    }
    if (loadClient && !dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL)) {
        std::cerr << "cannot load libfbclient.so.2: " << dlerror() << '\n';
        return 1;
    }
    QWidget window;
    window.setWindowTitle("Qt");
    window.resize(400, 200);
    if (text) (new QLabel("Qt 6", &window))->move(20, 20);
    window.show();
    return application.exec();
}
