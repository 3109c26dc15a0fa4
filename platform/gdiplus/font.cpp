// Fonts: made from a family, an em size, a style and a unit, or from a DC's selected GDI font.
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/dc_cairo.h"
#include "platform/gdi/device_context.h"
#include "platform/gdiplus/font_text.h"
#include "platform/gdiplus/installed_fonts.h"
#include "platform/win32/gdi.h"

namespace platform::gdiplus {

// Creates font objects, answers queries about them and translates them into Pango terms. The two
// ways of creating one, from a family handle or from a DC's selected font, meet in AddFont, which
// stores the object in the Fonts() table. The size stays in the unit it was given in, and
// FontPixels converts it when DescribeFont builds a description. Style bits are split: bold and
// italic go into the description, while underline and strikeout become layout attributes.
double FontPixels(const FontObject& font) { return font.em_size * PixelsPerUnit(font.unit); }

FontDescriptionPtr DescribeFont(const FontObject& font) {
  FontDescriptionPtr description(pango_font_description_new());
  pango_font_description_set_family(description.get(), font.family.c_str());
  // An absolute size is in pixels times PANGO_SCALE, so Pango applies no resolution of its own. A
  // 12-point font is 16 pixels at 96 dots per inch and is set as 16 * 1024 = 16384.
  pango_font_description_set_absolute_size(description.get(), FontPixels(font) * PANGO_SCALE);
  pango_font_description_set_weight(
      description.get(), (font.style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(
      description.get(), (font.style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

PangoAttrList* FontAttributes(const FontObject& font) {
  if (!(font.style & (FontStyleUnderline | FontStyleStrikeout))) return nullptr;
  PangoAttrList* list = pango_attr_list_new();
  if (font.style & FontStyleUnderline) {
    // A new attribute covers the whole text unless given a range, and the list takes ownership of
    // it.
    pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  }
  if (font.style & FontStyleStrikeout) {
    pango_attr_list_insert(list, pango_attr_strikethrough_new(TRUE));
  }
  return list;
}

namespace {

Status AddFont(FontObject font, GpFont** out) {
  *out = Fonts().Add(std::make_unique<FontObject>(std::move(font)));
  return Ok;
}

// Style bits of a LOGFONTA: bold from semi-bold weight up.
INT LogfontStyle(const LOGFONTA& logfont) {
  INT style = logfont.lfWeight >= FW_SEMIBOLD ? FontStyleBold : 0;
  // These LOGFONTA fields are bytes, and any nonzero value sets the style bit.
  if (logfont.lfItalic) style |= FontStyleItalic;
  if (logfont.lfUnderline) style |= FontStyleUnderline;
  if (logfont.lfStrikeOut) style |= FontStyleStrikeout;
  return style;
}

}  // namespace
}  // namespace platform::gdiplus

using platform::gdiplus::FontObject;
using platform::gdiplus::Fonts;

Status WINAPI GdipCreateFont(GpFontFamily* family, REAL em_size, INT style, Unit unit,
                             GpFont** font) {
  if (!font) return InvalidParameter;
  *font = nullptr;
  const platform::gdiplus::FontFamilyObject* source =
      platform::gdiplus::FontFamilies().Resolve(family);
  // The finite test is needed for NaN, which would slip through em_size <= 0. A unit with 0 pixels
  // is refused because FontPixels would give every size as 0.
  if (!source || !std::isfinite(em_size) || em_size <= 0 || unit == UnitDisplay ||
      platform::gdiplus::PixelsPerUnit(unit) == 0) {
    return InvalidParameter;
  }
  // Checked after the arguments, so a bad argument gives InvalidParameter even before start-up.
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  // The mask keeps the bold, italic, underline and strikeout bits: 0x13 is stored as 3. The font
  // holds its own copy of the family name, so it does not depend on the family handle afterwards.
  return platform::gdiplus::AddFont(FontObject{source->name, em_size, style & 0xF, unit}, font);
}

Status WINAPI GdipCreateFontFromDC(HDC hdc, GpFont** font) {
  if (!font) return InvalidParameter;
  *font = nullptr;
  platform::gdi::DeviceContext* dc = platform::gdi::ResolveDc(hdc);
  LOGFONTA logfont{};
  // Anything but a full LOGFONTA counts as failure, so the fields below are read only when filled
  // in.
  if (!dc || GetObjectA(dc->font, sizeof(logfont), &logfont) != sizeof(logfont)) {
    return InvalidParameter;
  }
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  // A face name may fill its array without a terminator, so the length search stops at
  // LF_FACESIZE.
  std::string face = platform::AnsiTextToUtf8(
      logfont.lfFaceName, static_cast<int>(strnlen(logfont.lfFaceName, LF_FACESIZE)));
  // The sign of lfHeight is dropped: -16 and 16 both give 16 pixels, and 0 selects 12.
  REAL size = logfont.lfHeight == 0 ? 12.0f : static_cast<REAL>(std::abs(logfont.lfHeight));
  return platform::gdiplus::AddFont(FontObject{platform::gdiplus::ResolvedFamily(face), size,
                                               platform::gdiplus::LogfontStyle(logfont), UnitPixel},
                                    font);
}

Status WINAPI GdipDeleteFont(GpFont* font) { return Fonts().Remove(font) ? Ok : InvalidParameter; }

Status WINAPI GdipGetFontStyle(GpFont* font, INT* style) {
  const FontObject* object = Fonts().Resolve(font);
  if (!object || !style) return InvalidParameter;
  *style = object->style;
  return Ok;
}

// The size is in the font's own unit, not in pixels; GdipGetFontUnit tells which.
Status WINAPI GdipGetFontSize(GpFont* font, REAL* size) {
  const FontObject* object = Fonts().Resolve(font);
  if (!object || !size) return InvalidParameter;
  *size = object->em_size;
  return Ok;
}

Status WINAPI GdipGetFontUnit(GpFont* font, Unit* unit) {
  const FontObject* object = Fonts().Resolve(font);
  if (!object || !unit) return InvalidParameter;
  *unit = object->unit;
  return Ok;
}

// The graphics may be null. When given, its handle must resolve, but it does not influence the
// height, which is measured in pixels with the default font map.
Status WINAPI GdipGetFontHeight(GpFont* font, GpGraphics* graphics, REAL* height) {
  const FontObject* object = Fonts().Resolve(font);
  if (!object || !height || (graphics && !platform::gdiplus::Graphics().Resolve(graphics))) {
    return InvalidParameter;
  }
  std::unique_ptr<PangoContext, platform::GObjectDeleter> context(
      pango_font_map_create_context(pango_cairo_font_map_get_default()));
  platform::FontDescriptionPtr description = platform::gdiplus::DescribeFont(*object);
  PangoFontMetrics* metrics = pango_context_get_metrics(context.get(), description.get(), nullptr);
  int line = pango_font_metrics_get_height(metrics);
  // Pango gives 0 when a font has no line height, so ascent plus descent stands in: 15360 + 4096 =
  // 19456 units, or 19 pixels.
  if (line <= 0) {
    line = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
  }
  // The metrics are released only after the last read from them.
  pango_font_metrics_unref(metrics);
  *height = static_cast<REAL>(line) / PANGO_SCALE;
  return Ok;
}
