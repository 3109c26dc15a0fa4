// Text on device contexts: TextOutA, DrawTextA and GetTextExtentPoint32A, laid out with Pango in
// the DC's selected font.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/dc_cairo.h"
#include "platform/gdi/device_context.h"

namespace platform::gdi {
namespace {

// A context for measuring text on DCs that have nothing to draw into.
cairo_t* MeasureContext() {
  // Built on the first call and kept for later ones; callers borrow the pointer and must not
  // destroy it.
  static CairoPtr cr = [] {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    // The context takes its own reference to the surface, so the local SurfacePtr may let go of
    // it.
    return CairoPtr(cairo_create(surface.get()));
  }();
  return cr.get();
}

LayoutPtr NewLayout(cairo_t* cr, HFONT font, const std::string& utf8) {
  FontDescriptionPtr description(NewFontDescription(font));
  // When the font yields no description, the stock system font is used for the layout instead.
  if (!description) description.reset(NewFontDescription(GetStockObject(SYSTEM_FONT)));
  return NewTextLayout(cr, description.get(), FontTextAttributes(font), utf8);
}

void SetColor(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                       GetBValue(color) / 255.0);
}

void FillBackground(cairo_t* cr, const DeviceContext& dc, const RECT& rect) {
  if (dc.bk_mode != OPAQUE) return;
  SetColor(cr, dc.bk_color);
  cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_fill(cr);
}

// Removes the "&" prefix marks of DrawTextA: "&x" underlines x, "&&" is one "&". The returned
// ranges are byte ranges of the result. '&' never occurs inside a UTF-8 sequence.
std::string StripPrefixes(const std::string& text, std::vector<std::pair<int, int>>* underlined) {
  // "&File" becomes "File" with the range 0 to 1; "A&&B" becomes "A&B" with no range.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone "&" at the very end has nothing to mark and is kept as text.
    if (text[i] != '&' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    ++i;
    if (text[i] == '&') {
      out.push_back('&');
      continue;
    }
    // The lead byte gives the length of the UTF-8 sequence, so the underline covers a whole
    // character: 0xE4 starts one of three bytes.
    size_t length = 1;
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    // Keeps a sequence cut off at the end of the text from giving a range past the result.
    length = std::min(length, text.size() - i);
    underlined->push_back({static_cast<int>(out.size()), static_cast<int>(out.size() + length)});
    out.append(text, i, length);
    // The loop's own ++i takes the last step.
    i += length - 1;
  }
  return out;
}

void AddUnderlines(PangoLayout* layout, const std::vector<std::pair<int, int>>& ranges) {
  if (ranges.empty()) return;
  PangoAttrList* list = pango_layout_get_attributes(layout);
  // The layout owns the list it returns, so a copy is extended; starting from it keeps the
  // attributes that came with the font.
  list = list ? pango_attr_list_copy(list) : pango_attr_list_new();
  for (auto [start, end] : ranges) {
    PangoAttribute* attribute = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    // The list takes ownership of the attribute, so it is not freed here.
    pango_attr_list_insert(list, attribute);
  }
  pango_layout_set_attributes(layout, list);
  pango_attr_list_unref(list);
}

int AnsiLength(LPCSTR text, int length) {
  return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

}  // namespace
}  // namespace platform::gdi

using platform::gdi::DeviceContext;

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
  DeviceContext* dc = platform::gdi::ResolveDc(hdc);
  if (!dc || !text || length < 0) return FALSE;
  cairo_t* cr = dc->Cairo();
  if (!cr) return TRUE;  // nothing to draw into: nothing visible changes
  platform::LayoutPtr layout =
      platform::gdi::NewLayout(cr, dc->font, platform::AnsiTextToUtf8(text, length));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  RECT box{x, y, x + width, y + height};
  // The background goes first, or it would cover the text.
  platform::gdi::FillBackground(cr, *dc, box);
  platform::gdi::SetColor(cr, dc->text_color);
  // Pango puts the layout's top left corner at the current point, so y is the top of the text, not
  // its baseline.
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.get());
  dc->Touch(box);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size) {
  DeviceContext* dc = platform::gdi::ResolveDc(hdc);
  if (!dc || !text || !size || length < 0) return FALSE;
  cairo_t* cr = dc->Cairo();
  if (!cr) cr = platform::gdi::MeasureContext();
  platform::LayoutPtr layout =
      platform::gdi::NewLayout(cr, dc->font, platform::AnsiTextToUtf8(text, length));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  // Empty text still reports the height of a line, but no width.
  if (length == 0) width = 0;
  *size = SIZE{width, height};
  return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
  DeviceContext* dc = platform::gdi::ResolveDc(hdc);
  if (!dc || !text || !rect) return 0;
  cairo_t* cr = dc->Cairo();
  bool drawing = (format & DT_CALCRECT) == 0;
  if (!cr) {
    // With DT_CALCRECT the text can still be measured without a drawing context.
    if (drawing) return 0;
    cr = platform::gdi::MeasureContext();
  }
  std::string utf8 = platform::AnsiTextToUtf8(text, platform::gdi::AnsiLength(text, length));
  std::vector<std::pair<int, int>> underlined;
  // Must come before the layout is made: the underline ranges count bytes of the stripped text.
  if (!(format & DT_NOPREFIX)) utf8 = platform::gdi::StripPrefixes(utf8, &underlined);
  platform::LayoutPtr layout = platform::gdi::NewLayout(cr, dc->font, utf8);
  PangoLayout* pl = layout.get();
  platform::gdi::AddUnderlines(pl, underlined);

  bool single_line = (format & DT_SINGLELINE) != 0;
  int box_width = rect->right - rect->left;
  // In this mode Pango does not start a new line at line breaks in the text.
  pango_layout_set_single_paragraph_mode(pl, single_line);
  if ((format & DT_WORDBREAK) && !single_line && box_width > 0) {
    // Pango widths are in units of 1/PANGO_SCALE pixel. Wrapping takes precedence over the
    // ellipsis, which applies only when this branch is not taken.
    pango_layout_set_width(pl, box_width * PANGO_SCALE);
    pango_layout_set_wrap(pl, PANGO_WRAP_WORD_CHAR);
  } else if ((format & DT_END_ELLIPSIS) && box_width > 0) {
    pango_layout_set_width(pl, box_width * PANGO_SCALE);
    pango_layout_set_ellipsize(pl, PANGO_ELLIPSIZE_END);
  }
  PangoRectangle logical;
  // Measured while the layout is still left-aligned; the alignment set further down would
  // otherwise shift logical.x and with it text_width.
  pango_layout_get_pixel_extents(pl, nullptr, &logical);
  int text_width = logical.x + logical.width;
  // Pango gives empty text the height of one line; here it counts as 0.
  int text_height = utf8.empty() ? 0 : logical.height;

  if (!drawing) {
    // Only right and bottom change; the top left corner stays as the caller set it.
    rect->right = rect->left + text_width;
    rect->bottom = rect->top + text_height;
    return text_height;
  }

  // Lines are aligned within the block as wide as the widest line (or the wrapping width);
  // the block is placed in the rectangle.
  int block_width = pango_layout_get_width(pl) > 0 ? box_width : text_width;
  if (pango_layout_get_width(pl) <= 0 && block_width > 0) {
    pango_layout_set_width(pl, block_width * PANGO_SCALE);
  }
  int x = rect->left;
  if (format & DT_CENTER) {
    pango_layout_set_alignment(pl, PANGO_ALIGN_CENTER);
    // A block of 40 in a box of 100 moves right by 30. Wrapped text has a block as wide as the
    // box, so the shift is 0 and Pango's alignment alone centres the lines.
    x += (box_width - block_width) / 2;
  } else if (format & DT_RIGHT) {
    pango_layout_set_alignment(pl, PANGO_ALIGN_RIGHT);
    x += box_width - block_width;
  }
  int y = rect->top;
  int box_height = rect->bottom - rect->top;
  // A text height of 14 in a box of 20 starts 3 lower; text taller than the box starts above it by
  // half the excess. Multi-line text stays at the top.
  if (single_line && (format & DT_VCENTER))
    y += (box_height - text_height) / 2;
  else if (single_line && (format & DT_BOTTOM))
    y += box_height - text_height;

  // The clip set below must not outlast this call, or it would limit later drawing on the same DC.
  cairo_save(cr);
  if (!(format & DT_NOCLIP)) {
    cairo_rectangle(cr, rect->left, rect->top, box_width, box_height);
    cairo_clip(cr);
  }
  RECT drawn{x, y, x + block_width, y + text_height};
  platform::gdi::FillBackground(cr, *dc, drawn);
  platform::gdi::SetColor(cr, dc->text_color);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, pl);
  cairo_restore(cr);
  // With clipping on, only the part inside the rectangle can have changed.
  dc->Touch(format & DT_NOCLIP ? drawn : platform::gdi::IntersectionOf(drawn, *rect));
  bool offset_result = single_line && (format & (DT_VCENTER | DT_BOTTOM));
  // For centred or bottom text the result runs from the rectangle's top to the text's bottom:
  // offset 3 plus height 14 gives 17, where top-aligned text gives 14.
  return offset_result ? y + text_height - rect->top : text_height;
}
