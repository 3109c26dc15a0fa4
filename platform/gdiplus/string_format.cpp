// String formats: layout flags and the horizontal and vertical alignment of drawn text.
#include "platform/gdiplus/gdiplus_objects.h"

using platform::gdiplus::StringFormatObject;
using platform::gdiplus::StringFormats;

namespace {

// Creates string formats in the StringFormats table and reads or changes them through their
// handles. The two setters pass their value through ValidAlignment before storing it, while flags
// and language are kept as given. Creation requires a started layer; the other calls depend on the
// handle resolving and return InvalidParameter when it does not.
bool ValidAlignment(StringAlignment align) {
  return align == StringAlignmentNear || align == StringAlignmentCenter ||
         align == StringAlignmentFar;
}

}  // namespace

Status WINAPI GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format) {
  if (!format) return InvalidParameter;
  *format = nullptr;
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  // Both alignments keep the defaults of StringFormatObject until a setter is called.
  auto object = std::make_unique<StringFormatObject>();
  object->flags = flags;
  object->language = language;
  *format = StringFormats().Add(std::move(object));
  return Ok;
}

Status WINAPI GdipDeleteStringFormat(GpStringFormat* format) {
  return StringFormats().Remove(format) ? Ok : InvalidParameter;
}

Status WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  StringFormatObject* object = StringFormats().Resolve(format);
  // An enum parameter can carry a number outside its named values, so the check runs before the
  // store; a refused call leaves the old alignment in place.
  if (!object || !ValidAlignment(align)) return InvalidParameter;
  object->align = align;
  return Ok;
}

Status WINAPI GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align) {
  const StringFormatObject* object = StringFormats().Resolve(format);
  if (!object || !align) return InvalidParameter;
  *align = object->align;
  return Ok;
}

// Works on line_align, which is independent of the align field that GdipSetStringFormatAlign
// changes.
Status WINAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
  StringFormatObject* object = StringFormats().Resolve(format);
  if (!object || !ValidAlignment(align)) return InvalidParameter;
  object->line_align = align;
  return Ok;
}

Status WINAPI GdipGetStringFormatLineAlign(GpStringFormat* format, StringAlignment* align) {
  const StringFormatObject* object = StringFormats().Resolve(format);
  if (!object || !align) return InvalidParameter;
  *align = object->line_align;
  return Ok;
}

// Returns the flags exactly as passed to GdipCreateStringFormat; no call here alters them
// afterwards.
Status WINAPI GdipGetStringFormatFlags(GpStringFormat* format, INT* flags) {
  const StringFormatObject* object = StringFormats().Resolve(format);
  if (!object || !flags) return InvalidParameter;
  *flags = object->flags;
  return Ok;
}
