// desktop_background: paints the X root window one solid colour and publishes it the way desktop
// setters do (_XROOTPMAP_ID and _XSETROOT_ID on a pixmap kept after we leave), so that a
// compositor started afterwards draws that colour behind translucent windows.
// Usage: desktop_background [#RRGGBB]   (default white; DISPLAY names the server)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <initializer_list>

int main(int argc, char** argv) {
  const char* color_name = argc > 1 ? argv[1] : "#FFFFFF";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "desktop_background: cannot open the display\n");
    return 1;
  }
  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  XColor color;
  if (!XParseColor(display, DefaultColormap(display, screen), color_name, &color) ||
      !XAllocColor(display, DefaultColormap(display, screen), &color)) {
    std::fprintf(stderr, "desktop_background: bad colour %s\n", color_name);
    return 2;
  }

  // The compositor reads the pixmap with the root's own depth; a pixmap of another depth (as some
  // image viewers leave) makes it fall back to black.
  Pixmap tile = XCreatePixmap(display, root, 1, 1, DefaultDepth(display, screen));
  GC gc = XCreateGC(display, tile, 0, nullptr);
  XSetForeground(display, gc, color.pixel);
  XFillRectangle(display, tile, gc, 0, 0, 1, 1);
  XFreeGC(display, gc);
  XSetWindowBackgroundPixmap(display, root, tile);
  XClearWindow(display, root);
  for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"}) {
    XChangeProperty(display, root, XInternAtom(display, name, False), XA_PIXMAP, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&tile), 1);
  }
  // The pixmap must outlive this connection for the compositor to read it.
  XSetCloseDownMode(display, RetainPermanent);
  XCloseDisplay(display);
  return 0;
}
