// Prints what the X server shows as the pointer now, read through XFixes: its name when it has
// one ("-" otherwise) and a hash of its image. The pointer's image is what the user sees, so a
// cursor that a program set but has not sent to the display yet does not show here.
// Usage: x11_cursor_probe (on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "no XFixes on the display\n");
        return 2;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "no cursor image\n");
        return 2;
    }
    // FNV-1a over the size, the hot spot and the pixels.
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(image->width);
    mix(image->height);
    mix(image->xhot);
    mix(image->yhot);
    for (unsigned long i = 0; i < static_cast<unsigned long>(image->width) * image->height; ++i) mix(image->pixels[i]);
    std::printf("%s %016llx\n", image->name && *image->name ? image->name : "-", static_cast<unsigned long long>(hash));
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
