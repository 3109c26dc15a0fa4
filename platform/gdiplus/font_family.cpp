// Font families by installed name.
#include <cstring>

#include "platform/gdi/dc_cairo.h"
#include "platform/gdiplus/gdiplus_objects.h"
#include "platform/gdiplus/installed_fonts.h"
#include "platform/win32/kernel.h"

using platform::gdiplus::FontFamilies;

// Creates font family objects for installed fonts, deletes them, and reports their names. A family
// is just a UTF-8 name in the FontFamilies() table: creation converts the caller's UTF-16 name and
// looks it up, and GdipGetFamilyName converts it back. The output handle is cleared before the
// other checks, so a failed lookup leaves it null.
Status WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                           GpFontFamily** family) {
  if (!family) return InvalidParameter;
  *family = nullptr;
  // There are no private collections: only the installed fonts (NULL) can be searched.
  if (!name || collection) return InvalidParameter;
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  std::string utf8 = platform::Utf16ToUtf8(name, -1);
  if (!platform::gdiplus::IsInstalledFamily(utf8)) return FontFamilyNotFound;
  *family = FontFamilies().Add(std::make_unique<platform::gdiplus::FontFamilyObject>(
      platform::gdiplus::FontFamilyObject{utf8}));
  return Ok;
}

Status WINAPI GdipDeleteFontFamily(GpFontFamily* family) {
  return FontFamilies().Remove(family) ? Ok : InvalidParameter;
}

Status WINAPI GdipGetFamilyName(GpFontFamily* family, WCHAR name[32], LANGID /*language*/) {
  const platform::gdiplus::FontFamilyObject* object = FontFamilies().Resolve(family);
  if (!object || !name) return InvalidParameter;
  WCHAR wide[32] = {};
  // The limit of 31 leaves the last element for the terminator, which is added below because the
  // explicit source length does not include one.
  int count = MultiByteToWideChar(CP_UTF8, 0, object->name.data(),
                                  static_cast<int>(object->name.size()), wide, 31);
  if (count < 0) count = 0;
  wide[count] = 0;
  // All 32 elements are written, zeros after the name included, so the caller's array must have
  // that full size.
  std::memcpy(name, wide, sizeof(wide));
  return Ok;
}
