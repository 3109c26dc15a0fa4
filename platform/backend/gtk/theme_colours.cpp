// System colours from the GTK theme. Backgrounds are rendered, not asked for: themes paint them
// with images and gradients that no single colour property holds, so each is drawn into a few
// pixels over its window's background and the middle pixel is what shows.
#include "platform/backend/gtk/theme_colours.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/win32/user.h"

namespace platform::gtk {
namespace {

constexpr int kSample = 8;

COLORREF FromRgba(const GdkRGBA& rgba) {
  auto channel = [](double v) { return static_cast<BYTE>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  return RGB(channel(rgba.red), channel(rgba.green), channel(rgba.blue));
}

COLORREF Mix(COLORREF a, COLORREF b, double toward_b) {
  auto mix = [toward_b](BYTE x, BYTE y) { return static_cast<BYTE>(x + (y - x) * toward_b + 0.5); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
             mix(GetBValue(a), GetBValue(b)));
}

// What shows where the contexts' backgrounds are drawn one over the other, first at the bottom.
COLORREF RenderedBackground(std::initializer_list<GtkStyleContext*> layers) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSample, kSample);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (GtkStyleContext* context : layers)
    gtk_render_background(context, cr, -kSample, -kSample, 3 * kSample, 3 * kSample);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  uint32_t pixel =
      *reinterpret_cast<const uint32_t*>(data + (kSample / 2) * stride + kSample / 2 * 4);
  cairo_surface_destroy(surface);
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

COLORREF TextColour(GtkStyleContext* context, GtkStateFlags state) {
  GdkRGBA rgba{};
  gtk_style_context_save(context);
  gtk_style_context_set_state(context, state);
  gtk_style_context_get_color(context, state, &rgba);
  gtk_style_context_restore(context);
  return FromRgba(rgba);
}

// A context for the entry's "selection" node, as the theme styles selected text.
GtkStyleContext* SelectionContext(GtkStyleContext* entry) {
  GtkWidgetPath* path = gtk_widget_path_copy(gtk_style_context_get_path(entry));
  gtk_widget_path_append_type(path, G_TYPE_NONE);
  gtk_widget_path_iter_set_object_name(path, -1, "selection");
  gtk_widget_path_iter_set_state(path, -1, GTK_STATE_FLAG_SELECTED);
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_path(context, path);
  gtk_style_context_set_parent(context, entry);
  gtk_style_context_set_state(context, GTK_STATE_FLAG_SELECTED);
  gtk_widget_path_unref(path);
  return context;
}

// GTK's own high-contrast themes, and those named after them.
bool IsHighContrastTheme() {
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
  bool high_contrast = name != nullptr && g_str_has_prefix(name, "HighContrast");
  g_free(name);
  return high_contrast;
}

// The 3D shades of a face. A high-contrast theme draws every edge in its ink, as a
// high-contrast colour scheme does; any other is shaded lighter and darker from the face.
void AddShades(std::map<int, COLORREF>& colours, COLORREF face, COLORREF ink) {
  bool flat = IsHighContrastTheme();
  colours[COLOR_BTNHIGHLIGHT] = flat ? ink : Mix(face, RGB(255, 255, 255), 0.75);
  colours[COLOR_3DLIGHT] = flat ? face : Mix(face, RGB(255, 255, 255), 0.35);
  colours[COLOR_BTNSHADOW] = flat ? ink : Mix(face, RGB(0, 0, 0), 0.33);
  colours[COLOR_3DDKSHADOW] = flat ? ink : Mix(face, RGB(0, 0, 0), 0.56);
}

}  // namespace

std::map<int, COLORREF> ReadThemeColours() {
  GtkWidget* window = gtk_offscreen_window_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* button = gtk_button_new_with_label("x");
  GtkWidget* entry = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_container_add(GTK_CONTAINER(box), button);
  gtk_container_add(GTK_CONTAINER(box), entry);
  GtkStyleContext* window_style = gtk_widget_get_style_context(window);
  GtkStyleContext* entry_style = gtk_widget_get_style_context(entry);
  GtkStyleContext* button_style = gtk_widget_get_style_context(button);
  GtkStyleContext* selection_style = SelectionContext(entry_style);

  std::map<int, COLORREF> colours;
  COLORREF face = RenderedBackground({window_style});
  colours[COLOR_BTNFACE] = face;
  colours[COLOR_BTNTEXT] = TextColour(button_style, GTK_STATE_FLAG_NORMAL);
  colours[COLOR_GRAYTEXT] = TextColour(button_style, GTK_STATE_FLAG_INSENSITIVE);
  colours[COLOR_WINDOW] = RenderedBackground({window_style, entry_style});
  colours[COLOR_WINDOWTEXT] = TextColour(entry_style, GTK_STATE_FLAG_NORMAL);
  colours[COLOR_HIGHLIGHT] = RenderedBackground({window_style, entry_style, selection_style});
  colours[COLOR_HIGHLIGHTTEXT] = TextColour(selection_style, GTK_STATE_FLAG_SELECTED);
  AddShades(colours, face, colours[COLOR_BTNTEXT]);
  colours[COLOR_WINDOWFRAME] = Mix(colours[COLOR_WINDOWTEXT], colours[COLOR_WINDOW], 0.4);

  g_object_unref(selection_style);
  gtk_widget_destroy(window);
  return colours;
}

}  // namespace platform::gtk
