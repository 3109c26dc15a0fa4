// GDI fonts as Pango font descriptions and layout attributes.
#include <cstdlib>
#include <cstring>

#include "platform/gdi/dc_cairo.h"
#include "platform/gdi/gdi_object.h"

namespace platform {

PangoFontDescription* NewFontDescription(HFONT font) {
  const gdi::FontObject* object = gdi::ResolveAs<gdi::FontObject>(font);
  if (!object) return nullptr;
  const LOGFONTA& logfont = object->logfont;
  PangoFontDescription* description = pango_font_description_new();
  std::string face = AnsiTextToUtf8(logfont.lfFaceName,
                                    static_cast<int>(strnlen(logfont.lfFaceName, LF_FACESIZE)));
  // An empty face name lets fontconfig choose its default sans face.
  pango_font_description_set_family(description, face.empty() ? "sans-serif" : face.c_str());
  // Both signs of lfHeight are taken as the em size: the program only uses character heights.
  int pixels = logfont.lfHeight == 0 ? 12 : std::abs(logfont.lfHeight);
  pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
  int weight = logfont.lfWeight == 0 ? 400 : logfont.lfWeight;
  pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(description,
                                   logfont.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

PangoAttrList* FontTextAttributes(HFONT font) {
  const gdi::FontObject* object = gdi::ResolveAs<gdi::FontObject>(font);
  if (!object || (!object->logfont.lfUnderline && !object->logfont.lfStrikeOut)) return nullptr;
  PangoAttrList* list = pango_attr_list_new();
  if (object->logfont.lfUnderline) {
    pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  }
  if (object->logfont.lfStrikeOut) pango_attr_list_insert(list, pango_attr_strikethrough_new(TRUE));
  return list;
}

}  // namespace platform
