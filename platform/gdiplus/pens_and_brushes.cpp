// Pens (colour, width, unit) and solid brushes.
#include <cmath>

#include "platform/gdiplus/gdiplus_objects.h"

using platform::gdiplus::Brushes;
using platform::gdiplus::Pens;

// Creates pens and solid brushes as entries of the Pens and Brushes tables and reads them back
// through their handles. Creation needs a started layer and clears the output first, so a later
// failure leaves the caller a null handle. The getters resolve the handle before writing anything,
// so on InvalidParameter the output keeps its old value.
Status WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  if (!pen) return InvalidParameter;
  *pen = nullptr;
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  // A width of zero is accepted; NaN, infinities and negative widths are not. PixelsPerUnit gives
  // 0 for a unit it does not list, which makes it the unit check too.
  if (!std::isfinite(width) || width < 0 || platform::gdiplus::PixelsPerUnit(unit) == 0) {
    return InvalidParameter;
  }
  *pen = Pens().Add(std::make_unique<platform::gdiplus::PenObject>(
      platform::gdiplus::PenObject{color, width, unit}));
  return Ok;
}

Status WINAPI GdipDeletePen(GpPen* pen) { return Pens().Remove(pen) ? Ok : InvalidParameter; }

Status WINAPI GdipGetPenColor(GpPen* pen, ARGB* color) {
  const platform::gdiplus::PenObject* object = Pens().Resolve(pen);
  if (!object || !color) return InvalidParameter;
  *color = object->color;
  return Ok;
}

Status WINAPI GdipGetPenWidth(GpPen* pen, REAL* width) {
  const platform::gdiplus::PenObject* object = Pens().Resolve(pen);
  if (!object || !width) return InvalidParameter;
  *width = object->width;
  return Ok;
}

// Solid fills live in the general brush table, hence the cast of the new handle; GdipDeleteBrush
// removes them.
Status WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  *brush = nullptr;
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  *brush = static_cast<GpSolidFill*>(Brushes().Add(
      std::make_unique<platform::gdiplus::BrushObject>(platform::gdiplus::BrushObject{color})));
  return Ok;
}

Status WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  const platform::gdiplus::BrushObject* object = Brushes().Resolve(brush);
  if (!object || !color) return InvalidParameter;
  *color = object->color;
  return Ok;
}

Status WINAPI GdipDeleteBrush(GpBrush* brush) {
  return Brushes().Remove(brush) ? Ok : InvalidParameter;
}
