// Lines, rectangle outlines and filled rectangles. GDI+ draws these aliased by default, with pixel
// centres on whole coordinates: strokes are shifted by half a pixel so that a one-unit pen at x
// covers exactly the pixel column x.
#include <cmath>

#include "platform/gdiplus/graphics.h"

namespace platform::gdiplus {
namespace {

// Checks coordinates, resolves a pen or brush, and paints one shape per call. The integer entry
// points convert their arguments and call the REAL ones, which lead to Line, Outline or Fill. Line
// and Outline add their path between BeginStroke, which saves the context state, and EndStroke,
// which strokes and restores it. A null context with status Ok means there is nothing to draw on,
// and the call then succeeds without drawing.
bool Finite(std::initializer_list<REAL> values) {
  for (REAL v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Resolves both handles and prepares the context for an aliased stroke with the pen.
Status BeginStroke(GpGraphics* graphics, GpPen* pen, cairo_t** cr) {
  const PenObject* object = Pens().Resolve(pen);
  Status status = BeginDrawing(graphics, cr);
  if (status != Ok) return status;
  // Tested before the null context, so a bad pen is an error even when nothing would be drawn.
  if (!object) return InvalidParameter;
  if (!*cr) return Ok;
  // Saving comes after the last early return, so no exit leaves a saved state without its restore.
  cairo_save(*cr);
  cairo_set_antialias(*cr, CAIRO_ANTIALIAS_NONE);
  // A pen of width 0 still draws one pixel wide.
  double width = object->width * PixelsPerUnit(object->unit);
  // Every width below 1 is raised to 1: 0.25 becomes 1, while 2.5 stays.
  cairo_set_line_width(*cr, width < 1 ? 1 : width);
  cairo_set_line_cap(*cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(*cr, CAIRO_LINE_JOIN_MITER);
  SetSourceArgb(*cr, object->color);
  // Cairo transforms points as they are added, so the shift must precede the path. A vertical line
  // at x = 3 is then centred on 3.5 and a one-pixel pen covers 3 to 4.
  cairo_translate(*cr, 0.5, 0.5);
  return Ok;
}

// The stroke has to come before the restore, which brings back the previous line width, source and
// matrix.
void EndStroke(cairo_t* cr) {
  cairo_stroke(cr);
  cairo_restore(cr);
}

Status Line(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!Finite({x1, y1, x2, y2})) return InvalidParameter;
  cairo_t* cr = nullptr;
  if (Status status = BeginStroke(graphics, pen, &cr); status != Ok || !cr) return status;
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  EndStroke(cr);
  return Ok;
}

// The right and bottom edges lie at x + w and y + h. With a one-pixel pen, x = 2 and w = 3 mark
// columns 2 and 5, so the outline spans four columns, one more than Fill covers.
Status Outline(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL w, REAL h) {
  if (!Finite({x, y, w, h}) || w < 0 || h < 0) return InvalidParameter;
  cairo_t* cr = nullptr;
  if (Status status = BeginStroke(graphics, pen, &cr); status != Ok || !cr) return status;
  cairo_rectangle(cr, x, y, w, h);
  EndStroke(cr);
  return Ok;
}

Status Fill(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL w, REAL h) {
  if (!Finite({x, y, w, h}) || w < 0 || h < 0) return InvalidParameter;
  const BrushObject* object = Brushes().Resolve(brush);
  cairo_t* cr = nullptr;
  Status status = BeginDrawing(graphics, &cr);
  if (status != Ok) return status;
  if (!object) return InvalidParameter;
  if (!cr) return Ok;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  SetSourceArgb(cr, object->color);
  // No half-pixel shift here, since a fill runs between edges: x = 2 and w = 3 cover columns 2, 3
  // and 4. A zero width or height fills nothing and still returns Ok.
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
  return Ok;
}

}  // namespace
}  // namespace platform::gdiplus

Status WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  return platform::gdiplus::Line(graphics, pen, x1, y1, x2, y2);
}

Status WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  using platform::gdiplus::Real;
  return GdipDrawLine(graphics, pen, Real(x1), Real(y1), Real(x2), Real(y2));
}

Status WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                REAL height) {
  return platform::gdiplus::Outline(graphics, pen, x, y, width, height);
}

Status WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                 INT height) {
  using platform::gdiplus::Real;
  return GdipDrawRectangle(graphics, pen, Real(x), Real(y), Real(width), Real(height));
}

Status WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                REAL height) {
  return platform::gdiplus::Fill(graphics, brush, x, y, width, height);
}

Status WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                 INT height) {
  using platform::gdiplus::Real;
  return GdipFillRectangle(graphics, brush, Real(x), Real(y), Real(width), Real(height));
}
