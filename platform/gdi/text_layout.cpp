// The Pango layout set-up that every text drawn by the layer starts from.
#include <pango/pangocairo.h>

#include "platform/gdi/dc_cairo.h"

namespace platform {

// Builds Pango layouts for UTF-8 text on a Cairo context, setting gray anti-aliasing on the
// layout's context before font, attributes and text go in.
void SetTextRendering(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

std::unique_ptr<PangoLayout, GObjectDeleter> NewTextLayout(cairo_t* cr,
                                                           const PangoFontDescription* font,
                                                           PangoAttrList* attributes,
                                                           std::string_view utf8) {
  std::unique_ptr<PangoLayout, GObjectDeleter> layout(pango_cairo_create_layout(cr));
  SetTextRendering(pango_layout_get_context(layout.get()));
  // Pango caches results in the layout, which must be told that its context's options changed.
  pango_layout_context_changed(layout.get());
  pango_layout_set_font_description(layout.get(), font);
  if (attributes != nullptr) {
    pango_layout_set_attributes(layout.get(), attributes);
    // The layout holds its own reference, so this drops the one passed in: `attributes` is
    // consumed, and callers must not unref it.
    pango_attr_list_unref(attributes);
  }
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

}  // namespace platform
