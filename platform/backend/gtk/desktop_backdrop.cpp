// Copying the desktop under a layered window from the X server's screen.
#include "platform/backend/gtk/desktop_backdrop.h"

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <cstring>

namespace platform::gtk {
namespace {

// The outermost X window that holds `window`, the child of the root: the window manager's frame,
// or the window itself where nothing frames it.
::Window OutermostWindow(Display* display, ::Window window) {
  for (;;) {
    ::Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) return window;
    window = parent;
  }
}

}  // namespace

void DesktopBackdrop::Capture(GdkScreen* screen, const GdkRectangle& area) {
  copy_ = ReadScreen(screen, area);
  area_ = area;
}

void DesktopBackdrop::Follow(GdkScreen* screen, const GdkRectangle& area) {
  if (copy_ && gdk_rectangle_equal(&area, &area_)) return;
  SurfacePtr moved = ReadScreen(screen, area);
  if (moved && copy_) {
    // Where the window still is, the screen shows the window: the old copy has the desktop.
    CairoPtr cr(cairo_create(moved.get()));
    cairo_set_source_surface(cr.get(), copy_.get(), area_.x - area.x, area_.y - area.y);
    cairo_paint(cr.get());
  }
  copy_ = std::move(moved);
  area_ = area;
}

void DesktopBackdrop::FollowMoved(GdkWindow* window, const GdkRectangle& area) {
  if (!copy_ || gdk_rectangle_equal(&area, &area_) || !GDK_IS_X11_WINDOW(window)) return;
  GdkDisplay* gdk_display = gdk_window_get_display(window);
  if (!gdk_display_supports_shapes(gdk_display)) return;
  // The window manager's frame keeps the window's last pixels when the server redirects them,
  // so the outermost window is shaped to nothing. The server paints the backgrounds that this
  // uncovers before it answers the read; the parts the window covered before come from the old
  // copy all the same.
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  gdk_x11_display_error_trap_push(gdk_display);  // the frame may go meanwhile
  const ::Window outer = OutermostWindow(display, GDK_WINDOW_XID(window));
  Bool shaped = False, clip_shaped;
  int x, y, clip_x, clip_y;
  unsigned int width, height, clip_width, clip_height;
  XShapeQueryExtents(display, outer, &shaped, &x, &y, &width, &height, &clip_shaped, &clip_x,
                     &clip_y, &clip_width, &clip_height);
  int count = 0, ordering = Unsorted;
  XRectangle* shape =
      shaped ? XShapeGetRectangles(display, outer, ShapeBounding, &count, &ordering) : nullptr;
  XShapeCombineRectangles(display, outer, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
  Follow(gdk_window_get_screen(window), area);
  if (shape != nullptr) {
    XShapeCombineRectangles(display, outer, ShapeBounding, 0, 0, shape, count, ShapeSet, ordering);
    XFree(shape);
  } else {
    XShapeCombineMask(display, outer, ShapeBounding, 0, 0, None, ShapeSet);
  }
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
}

bool DesktopBackdrop::Paint(cairo_t* cr) const {
  if (!copy_) return false;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, copy_.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

namespace {

// The root window's pixels in `device` (device pixels), read with a plain XGetImage into an
// opaque surface. GDK's own reader goes through a shared-memory segment sized for the whole
// screen that then stays mapped in the process; this costs only the copy. Nothing for a screen
// whose pixels are not 32-bit xRGB (the caller then falls back on GDK).
SurfacePtr ReadRootPixels(GdkWindow* root, const GdkRectangle& device) {
  GdkDisplay* display = gdk_window_get_display(root);
  gdk_x11_display_error_trap_push(display);
  XImage* image = XGetImage(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(root), device.x, device.y,
                            device.width, device.height, AllPlanes, ZPixmap);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (image == nullptr) return nullptr;
  const bool xrgb = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                    image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                    image->byte_order == (G_BYTE_ORDER == G_LITTLE_ENDIAN ? LSBFirst : MSBFirst);
  SurfacePtr copy;
  if (xrgb) {
    copy.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, device.width, device.height));
    cairo_surface_flush(copy.get());
    unsigned char* rows = cairo_image_surface_get_data(copy.get());
    const int stride = cairo_image_surface_get_stride(copy.get());
    for (int y = 0; y < device.height; ++y) {
      std::memcpy(rows + static_cast<size_t>(y) * stride,
                  image->data + static_cast<size_t>(y) * image->bytes_per_line,
                  static_cast<size_t>(device.width) * 4);
    }
    cairo_surface_mark_dirty(copy.get());
  }
  XDestroyImage(image);
  return copy;
}

// The same through GDK, for screens of other pixel formats.
SurfacePtr ReadRootThroughGdk(GdkWindow* root, const GdkRectangle& area, int scale) {
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(root, area.x, area.y, area.width, area.height);
  if (pixels == nullptr) return nullptr;
  SurfacePtr copy(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.width * scale, area.height * scale));
  CairoPtr cr(cairo_create(copy.get()));
  gdk_cairo_set_source_pixbuf(cr.get(), pixels, 0, 0);
  cairo_paint(cr.get());
  g_object_unref(pixels);
  return copy;
}

}  // namespace

SurfacePtr DesktopBackdrop::ReadScreen(GdkScreen* screen, const GdkRectangle& area) {
  // Wayland keeps other programs' pixels to itself, and always blends.
  if (!GDK_IS_X11_SCREEN(screen) || area.width <= 0 || area.height <= 0) return nullptr;
  GdkWindow* root = gdk_screen_get_root_window(screen);
  GdkRectangle on_screen;
  GdkRectangle screen_area = {0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
  if (!gdk_rectangle_intersect(&area, &screen_area, &on_screen)) return nullptr;
  // The screen has device pixels; the copy keeps them, drawn at the window's logical size.
  const int scale = gdk_window_get_scale_factor(root);
  const GdkRectangle device = {on_screen.x * scale, on_screen.y * scale, on_screen.width * scale,
                               on_screen.height * scale};
  SurfacePtr pixels = ReadRootPixels(root, device);
  if (!pixels) pixels = ReadRootThroughGdk(root, on_screen, scale);
  if (!pixels) return nullptr;
  SurfacePtr copy(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.width * scale, area.height * scale));
  cairo_surface_set_device_scale(copy.get(), scale, scale);
  CairoPtr cr(cairo_create(copy.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);  // beyond the screen's edge
  cairo_paint(cr.get());
  cairo_translate(cr.get(), on_screen.x - area.x, on_screen.y - area.y);
  cairo_scale(cr.get(), 1.0 / scale, 1.0 / scale);
  cairo_set_source_surface(cr.get(), pixels.get(), 0, 0);
  cairo_paint(cr.get());
  return copy;
}

bool ShowsAlpha(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  return gdk_screen_is_composited(screen) && rgba != nullptr &&
         gtk_widget_get_visual(window) == rgba;
}

}  // namespace platform::gtk
