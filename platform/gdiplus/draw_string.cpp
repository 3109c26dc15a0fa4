// GdipDrawString: UTF-16 text laid out with Pango in a layout rectangle, aligned by a string
// format, wrapped at words unless told not to, and cut at the rectangle unless told not to.
#include <pango/pangocairo.h>

#include <cmath>

#include "platform/gdi/dc_cairo.h"
#include "platform/gdiplus/font_text.h"
#include "platform/gdiplus/graphics.h"

namespace platform::gdiplus {
namespace {

LayoutPtr NewLayout(cairo_t* cr, const FontObject& font, const std::string& utf8) {
  FontDescriptionPtr description = DescribeFont(font);
  return NewTextLayout(cr, description.get(), FontAttributes(font), utf8);
}

// Where a block of `size` goes in a span of `length` from `start`; a span of length 0 is an
// anchor point that near, centre and far refer to.
double Place(double start, double length, double size, StringAlignment align) {
  switch (align) {
    case StringAlignmentCenter:
      return start + (length - size) / 2;
    case StringAlignmentFar:
      return start + length - size;
    default:
      return start;
  }
}

PangoAlignment LineAlignment(StringAlignment align) {
  switch (align) {
    case StringAlignmentCenter:
      return PANGO_ALIGN_CENTER;
    case StringAlignmentFar:
      return PANGO_ALIGN_RIGHT;
    default:
      return PANGO_ALIGN_LEFT;
  }
}

}  // namespace
}  // namespace platform::gdiplus

Status WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length,
                             const GpFont* font, const RectF* layout, const GpStringFormat* format,
                             const GpBrush* brush) {
  namespace gp = platform::gdiplus;
  const gp::FontObject* font_object = gp::Fonts().Resolve(const_cast<GpFont*>(font));
  const gp::BrushObject* brush_object = gp::Brushes().Resolve(const_cast<GpBrush*>(brush));
  const gp::StringFormatObject* format_object =
      format ? gp::StringFormats().Resolve(const_cast<GpStringFormat*>(format)) : nullptr;
  cairo_t* cr = nullptr;
  Status status = gp::BeginDrawing(graphics, &cr);
  if (status != Ok) return status;
  if (!text || length < -1 || !font_object || !brush_object || !layout ||
      (format && !format_object)) {
    return InvalidParameter;
  }
  if (!std::isfinite(layout->X) || !std::isfinite(layout->Y) || !std::isfinite(layout->Width) ||
      !std::isfinite(layout->Height) || layout->Width < 0 || layout->Height < 0) {
    return InvalidParameter;
  }
  std::string utf8 = platform::Utf16ToUtf8(text, length);
  if (!cr || utf8.empty()) return Ok;

  gp::StringFormatObject defaults;
  const gp::StringFormatObject& fmt = format_object ? *format_object : defaults;
  platform::LayoutPtr pango = gp::NewLayout(cr, *font_object, utf8);
  PangoLayout* pl = pango.get();
  bool wrap = !(fmt.flags & StringFormatFlagsNoWrap) && layout->Width > 0;
  if (wrap) {
    pango_layout_set_width(pl, static_cast<int>(layout->Width * PANGO_SCALE));
    pango_layout_set_wrap(pl, PANGO_WRAP_WORD_CHAR);
  }
  PangoRectangle logical;
  pango_layout_get_extents(pl, nullptr, &logical);
  double text_width = static_cast<double>(logical.x + logical.width) / PANGO_SCALE;
  double text_height = static_cast<double>(logical.height) / PANGO_SCALE;
  // Lines are aligned within the block; the block is placed in the rectangle.
  double block_width = wrap ? layout->Width : text_width;
  if (!wrap && logical.x + logical.width > 0) pango_layout_set_width(pl, logical.x + logical.width);
  pango_layout_set_alignment(pl, gp::LineAlignment(fmt.align));
  double x = wrap ? layout->X : gp::Place(layout->X, layout->Width, block_width, fmt.align);
  double y = gp::Place(layout->Y, layout->Height, text_height, fmt.line_align);

  cairo_save(cr);
  if (!(fmt.flags & StringFormatFlagsNoClip) && layout->Width > 0 && layout->Height > 0) {
    cairo_rectangle(cr, layout->X, layout->Y, layout->Width, layout->Height);
    cairo_clip(cr);
  }
  gp::SetSourceArgb(cr, brush_object->color);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, pl);
  cairo_restore(cr);
  return Ok;
}
