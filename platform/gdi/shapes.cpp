// Rectangles, lines, edges and block transfers on device contexts. Shapes are drawn without
// anti-aliasing on whole pixels, as GDI does, and are opaque (alpha 255) so they show on
// layered windows too.
#include <algorithm>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/win32/user.h"

namespace platform::gdi {
namespace {

// Draws solid rectangles, frames, 3D edges, lines and pixel copies on a device context. The public
// calls resolve the DC first and fail on a bad handle, but report success when the DC merely has
// no Cairo context to draw into. Colours come from BrushColor or PenOf. Solid shapes end in
// FillSolid, which also reports the changed area through Touch; code that strokes or copies by
// itself, as in DrawFocusRect, slanted lines and BitBlt, has to call Touch on its own.
void SetColor(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                       GetBValue(color) / 255.0);
}

// Accepts corners in any order: x values 10 and 4 become left 4, right 10.
RECT Normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

void FillSolid(DeviceContext& dc, cairo_t* cr, const RECT& rect, COLORREF color) {
  if (IsEmptyRect(rect)) return;
  SetColor(cr, color);
  cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_fill(cr);
  dc.Touch(rect);
}

void Frame(DeviceContext& dc, cairo_t* cr, const RECT& r, int width, COLORREF color) {
  // Caps the width at half the shorter side, rounded up, so the strips never reach outside the
  // rectangle. In a 5x5 rectangle a width of 8 becomes 3: top and bottom overlap by one row and
  // fill everything.
  width = std::min({width, (r.right - r.left + 1) / 2, (r.bottom - r.top + 1) / 2});
  if (width <= 0) return;
  FillSolid(dc, cr, RECT{r.left, r.top, r.right, r.top + width}, color);
  FillSolid(dc, cr, RECT{r.left, r.bottom - width, r.right, r.bottom}, color);
  // The side strips run only between the top and bottom ones, so they are empty when those two
  // already meet.
  FillSolid(dc, cr, RECT{r.left, r.top + width, r.left + width, r.bottom - width}, color);
  FillSolid(dc, cr, RECT{r.right - width, r.top + width, r.right, r.bottom - width}, color);
}

// One ring of a 3D edge: top and left in `top_left`, bottom and right in `bottom_right`, each side
// only when asked for. The bottom-right colour owns the bottom-left and top-right corners.
void EdgeRing(DeviceContext& dc, cairo_t* cr, const RECT& r, UINT sides, COLORREF top_left,
              COLORREF bottom_right) {
  if (sides & BF_LEFT) FillSolid(dc, cr, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, top_left);
  if (sides & BF_TOP) FillSolid(dc, cr, RECT{r.left, r.top, r.right - 1, r.top + 1}, top_left);
  if (sides & BF_RIGHT) {
    FillSolid(dc, cr, RECT{r.right - 1, r.top, r.right, r.bottom}, bottom_right);
  }
  if (sides & BF_BOTTOM) {
    FillSolid(dc, cr, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
  }
}

// Moves in only the sides that were drawn, so the next ring still reaches the edge on the open
// sides.
RECT Shrunk(const RECT& r, UINT sides) {
  return RECT{r.left + ((sides & BF_LEFT) ? 1 : 0), r.top + ((sides & BF_TOP) ? 1 : 0),
              r.right - ((sides & BF_RIGHT) ? 1 : 0), r.bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
}

// A stale handle, an object that is not a pen and a PS_NULL pen all give nullptr, so callers need
// a single test for "no outline".
const PenObject* PenOf(const DeviceContext& dc) {
  const PenObject* pen = ResolveAs<PenObject>(dc.pen);
  return pen && pen->style != PS_NULL ? pen : nullptr;
}

}  // namespace
}  // namespace platform::gdi

using platform::gdi::DeviceContext;
using platform::gdi::ResolveDc;

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = ResolveDc(hdc);
  COLORREF color = 0;
  if (!dc || !rect) return 0;
  if (!platform::gdi::BrushColor(brush, &color)) return 1;  // NULL_BRUSH paints nothing
  if (cairo_t* cr = dc->Cairo()) platform::gdi::FillSolid(*dc, cr, *rect, color);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = ResolveDc(hdc);
  COLORREF color = 0;
  if (!dc || !rect) return 0;
  if (!platform::gdi::BrushColor(brush, &color)) return 1;
  if (cairo_t* cr = dc->Cairo()) platform::gdi::Frame(*dc, cr, *rect, 1, color);
  return 1;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc || !rect) return FALSE;
  cairo_t* cr = dc->Cairo();
  if (!cr || platform::gdi::IsEmptyRect(*rect)) return TRUE;
  // A dotted outline that inverts what lies under it, so drawing it twice removes it.
  cairo_save(cr);
  // On an opaque pixel, the difference with white is 255 minus each channel: 200 becomes 55, and a
  // second pass gives 200 again.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  // A single dash length serves for both the drawn part and the gap: one pixel on, one off.
  double dash = 1;
  cairo_set_dash(cr, &dash, 1, 0);
  // The half-pixel shift centres the stroke on pixels: for left 0 and right 10 it runs from 0.5 to
  // 9.5 and covers columns 0 to 9, inside the rectangle.
  cairo_rectangle(cr, rect->left + 0.5, rect->top + 0.5, rect->right - rect->left - 1,
                  rect->bottom - rect->top - 1);
  cairo_stroke(cr);
  cairo_restore(cr);
  dc->Touch(*rect);
  return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc || !rect) return FALSE;
  cairo_t* cr = dc->Cairo();
  UINT sides = flags & BF_RECT;
  RECT r = *rect;
  COLORREF light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  struct Ring {
    UINT raised, sunken;
    COLORREF raised_tl, raised_br, sunken_tl, sunken_br;
  };
  // Ordered from the outer ring to the inner, since the loop shrinks the rectangle after each. If
  // both the raised and the sunken bit of a ring are set, raised wins.
  const Ring rings[] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER, light, dark, shadow, highlight},
                        {BDR_RAISEDINNER, BDR_SUNKENINNER, highlight, shadow, dark, light}};
  for (const Ring& ring : rings) {
    bool raised = edge & ring.raised, sunken = edge & ring.sunken;
    if (!raised && !sunken) continue;
    if (cr) {
      platform::gdi::EdgeRing(*dc, cr, r, sides, raised ? ring.raised_tl : ring.sunken_tl,
                              raised ? ring.raised_br : ring.sunken_br);
    }
    // Done even when there is no Cairo context, so BF_ADJUST returns the same inner rectangle
    // either way.
    r = platform::gdi::Shrunk(r, sides);
  }
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  POINT from = dc->position;
  // The position moves before the pen and the context are checked, so a null pen still advances it
  // for the next LineTo.
  dc->position = POINT{x, y};
  const platform::gdi::PenObject* pen = platform::gdi::PenOf(*dc);
  cairo_t* cr = pen ? dc->Cairo() : nullptr;
  if (!cr) return TRUE;
  int w = pen->width;
  if (from.x == x || from.y == y) {
    // Axis-aligned: whole pixels from the start point up to, not including, the end point.
    RECT r{};
    if (from.x == x) {
      // Centres the pen on the line: at x = 10, width 3 covers columns 9 to 11. An even width has
      // its extra column on the right, so width 2 covers 10 and 11.
      int left = x - (w - 1) / 2;
      // Drawing upwards shifts both ends by one to keep the start and drop the end: from y = 10 to
      // 4 fills rows 5 to 10. A line of zero length gives an empty rectangle and draws nothing.
      r = y >= from.y ? RECT{left, from.y, left + w, y} : RECT{left, y + 1, left + w, from.y + 1};
    } else {
      int top = y - (w - 1) / 2;
      r = x >= from.x ? RECT{from.x, top, x, top + w} : RECT{x + 1, top, from.x + 1, top + w};
    }
    platform::gdi::FillSolid(*dc, cr, r, pen->color);
    return TRUE;
  }
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, w);
  platform::gdi::SetColor(cr, pen->color);
  cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
  cairo_line_to(cr, x + 0.5, y + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
  RECT box = platform::gdi::Normalized(from.x, from.y, x, y);
  // The stroke reaches beyond the box of its end points, so the box grows by the pen width on each
  // side; the extra 1 is there because right and bottom are exclusive.
  dc->Touch(RECT{box.left - w, box.top - w, box.right + w + 1, box.bottom + w + 1});
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  cairo_t* cr = dc->Cairo();
  if (!cr) return TRUE;
  RECT r = platform::gdi::Normalized(left, top, right, bottom);
  COLORREF fill = 0;
  // The fill covers the full rectangle, border included, so the frame has to be drawn after it.
  if (platform::gdi::BrushColor(dc->brush, &fill)) platform::gdi::FillSolid(*dc, cr, r, fill);
  if (const platform::gdi::PenObject* pen = platform::gdi::PenOf(*dc)) {
    platform::gdi::Frame(*dc, cr, r, pen->width, pen->color);
  }
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  COLORREF color = 0;
  // BLACKNESS and WHITENESS ignore the brush. PATCOPY with a hollow brush succeeds without
  // drawing, and other codes fail.
  if (rop == BLACKNESS)
    color = 0x000000;
  else if (rop == WHITENESS)
    color = 0xFFFFFF;
  else if (rop != PATCOPY)
    return FALSE;
  else if (!platform::gdi::BrushColor(dc->brush, &color))
    return TRUE;
  if (cairo_t* cr = dc->Cairo()) {
    // A negative size extends to the left or upwards: x = 10 with width -4 fills columns 6 to 9.
    platform::gdi::FillSolid(*dc, cr, platform::gdi::Normalized(x, y, x + width, y + height),
                             color);
  }
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop) {
  // Without SRCCOPY the source arguments are not looked at; PatBlt decides which codes are
  // accepted.
  if (rop != SRCCOPY) return PatBlt(dest, x, y, width, height, rop);
  DeviceContext* to = ResolveDc(dest);
  DeviceContext* from = ResolveDc(source);
  if (!to || !from || width < 0 || height < 0) return FALSE;
  POINT origin{};
  cairo_surface_t* pixels = from->Surface(&origin);
  cairo_t* cr = to->Cairo();
  if (!pixels || !cr) return TRUE;
  // Cairo cannot read and write one surface in one operation: copy the source part first.
  platform::SurfacePtr copy;
  if (pixels == cairo_get_target(cr)) {
    copy = platform::BlankImageLike(pixels, std::max(width, 1), std::max(height, 1));
    platform::CairoPtr copier(cairo_create(copy.get()));
    cairo_set_operator(copier.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(copier.get(), pixels, -(origin.x + source_x), -(origin.y + source_y));
    cairo_paint(copier.get());
    pixels = copy.get();
    // The copy starts at the requested source pixel, so this origin cancels source_x and source_y
    // in the offset below, which then comes to plain x and y.
    origin = POINT{-source_x, -source_y};
  }
  cairo_save(cr);
  // Replaces the destination pixels, alpha included; the default operator would let the old
  // picture show through transparent source pixels.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The offset puts the wanted source pixel on x, y: with x = 50, source_x = 20 and origin.x = 5
  // it is 25, so surface column 25 lands on 50.
  cairo_set_source_surface(cr, pixels, x - source_x - origin.x, y - source_y - origin.y);
  // Pixels are copied, never blended with their neighbours: a bitmap on a screen of twice the
  // density shows each of its pixels as a sharp square.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
  to->Touch(RECT{x, y, x + width, y + height});
  return TRUE;
}
