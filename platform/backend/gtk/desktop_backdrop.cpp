// Copying the desktop under a layered window from the X server's screen.
#include "platform/backend/gtk/desktop_backdrop.h"

#include <gdk/gdkx.h>

namespace platform::gtk {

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

bool DesktopBackdrop::Paint(cairo_t* cr) const {
  if (!copy_) return false;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, copy_.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

SurfacePtr DesktopBackdrop::ReadScreen(GdkScreen* screen, const GdkRectangle& area) {
  // Wayland keeps other programs' pixels to itself, and always blends.
  if (!GDK_IS_X11_SCREEN(screen) || area.width <= 0 || area.height <= 0) return nullptr;
  GdkWindow* root = gdk_screen_get_root_window(screen);
  GdkRectangle on_screen;
  GdkRectangle screen_area = {0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
  if (!gdk_rectangle_intersect(&area, &screen_area, &on_screen)) return nullptr;
  GdkPixbuf* pixels =
      gdk_pixbuf_get_from_window(root, on_screen.x, on_screen.y, on_screen.width, on_screen.height);
  if (pixels == nullptr) return nullptr;
  // The pixbuf has the screen's device pixels; the copy keeps them, drawn at the window's
  // logical size.
  const int scale = gdk_window_get_scale_factor(root);
  SurfacePtr copy(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.width * scale, area.height * scale));
  cairo_surface_set_device_scale(copy.get(), scale, scale);
  CairoPtr cr(cairo_create(copy.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);  // beyond the screen's edge
  cairo_paint(cr.get());
  cairo_translate(cr.get(), on_screen.x - area.x, on_screen.y - area.y);
  cairo_scale(cr.get(), 1.0 / scale, 1.0 / scale);
  gdk_cairo_set_source_pixbuf(cr.get(), pixels, 0, 0);
  cairo_paint(cr.get());
  g_object_unref(pixels);
  return copy;
}

bool ShowsAlpha(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  return gdk_screen_is_composited(screen) && rgba != nullptr &&
         gtk_widget_get_visual(window) == rgba;
}

}  // namespace platform::gtk
