// The font, font-family and string-format wrappers.
#include "skin/skin_font.h"

#include <cmath>
#include <cstring>

#include "skin/skin_library.h"

namespace skin {

// Each wrapper creates its object into a local pointer and passes the outcome to SetHandle, so a
// failed creation call leaves the wrapper empty instead of holding the previous object. Fonts made
// by name go through a temporary SkinFontFamily that is deleted when the method returns; the
// finished font does not need it.
void SkinFontFamily::Release() {
  if (handle_ == nullptr) return;
  GdipDeleteFontFamily(handle_);
  handle_ = nullptr;
}

// The handle passed in must not be the one already held, because that one is deleted before the
// new one is stored.
void SkinFontFamily::SetHandle(GpFontFamily* handle) {
  Release();
  handle_ = handle;
}

Status SkinFontFamily::CreateFromName(const base::Text& name) {
  GpFontFamily* family = nullptr;
  base::Bytes wide = TextToWideBytes(name);
  Status status =
      GdipCreateFontFamilyFromName(reinterpret_cast<const WCHAR*>(wide.data()), nullptr, &family);
  SetHandle(status == Ok ? family : nullptr);
  return status;
}

void SkinFont::Release() {
  if (handle_ == nullptr) return;
  GdipDeleteFont(handle_);
  handle_ = nullptr;
}

void SkinFont::SetHandle(GpFont* handle) {
  Release();
  handle_ = handle;
}

Status SkinFont::CreateFromFamilyName(const base::Text& name, REAL size, INT style, Unit unit) {
  SkinFontFamily family;
  // The lookup's status is not passed on: an unknown name leaves the family null, and the caller
  // gets the status of GdipCreateFont instead.
  family.CreateFromName(name);
  GpFont* font = nullptr;
  Status status = GdipCreateFont(family.GetHandle(), size, style, unit, &font);
  SetHandle(status == Ok ? font : nullptr);
  return status;
}

Status SkinFont::CreateFromDC(HDC hdc) {
  GpFont* font = nullptr;
  Status status = GdipCreateFontFromDC(hdc, &font);
  SetHandle(status == Ok ? font : nullptr);
  return status;
}

GpFont* SkinFont::CreateFromWindow(HWND hwnd) {
  return CreateFromHFont(reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
}

GpFont* SkinFont::CreateFromHFont(HFONT hfont) {
  if (hfont == nullptr) return nullptr;
  LOGFONTA logfont{};
  GetObjectA(hfont, sizeof(LOGFONTA), &logfont);
  // Builds the GDI+ style bits from separate LOGFONT fields: weight 700 with lfItalic 1 gives bold
  // | italic, while weight 800 sets no bold bit.
  INT style = 0;
  if (logfont.lfWeight == 600 || logfont.lfWeight == 700) style |= FontStyleBold;
  if (logfont.lfItalic == 1) style |= FontStyleItalic;
  if (logfont.lfUnderline == 1) style |= FontStyleUnderline;
  if (logfont.lfStrikeOut == 1) style |= FontStyleStrikeout;
  // The length is bounded by the array, so a face name that fills it without a terminator is not
  // read past its end.
  base::Text face(logfont.lfFaceName, strnlen(logfont.lfFaceName, sizeof(logfont.lfFaceName)));
  SkinFontFamily family;
  family.CreateFromName(face);
  // LOGFONT heights are often negative, meaning character height: -13 becomes a size of 13 pixels.
  REAL size = static_cast<REAL>(std::abs(logfont.lfHeight));
  GpFont* font = nullptr;
  if (GdipCreateFont(family.GetHandle(), size, style, UnitPixel, &font) != Ok) font = nullptr;
  SetHandle(font);
  // The wrapper still owns the returned font, so the pointer is good only until the next Release,
  // SetHandle or destruction.
  return font;
}

Status SkinFont::GetStyle(INT* style) const { return GdipGetFontStyle(handle_, style); }
Status SkinFont::GetSize(REAL* size) const { return GdipGetFontSize(handle_, size); }
Status SkinFont::GetUnit(Unit* unit) const { return GdipGetFontUnit(handle_, unit); }
Status SkinFont::GetHeight(GpGraphics* graphics, REAL* height) const {
  return GdipGetFontHeight(handle_, graphics, height);
}

void SkinStringFormat::Release() {
  if (handle_ == nullptr) return;
  GdipDeleteStringFormat(handle_);
  handle_ = nullptr;
}

void SkinStringFormat::SetHandle(GpStringFormat* handle) {
  Release();
  handle_ = handle;
}

void SkinStringFormat::Create(INT flags, LANGID language) {
  GpStringFormat* format = nullptr;
  if (GdipCreateStringFormat(flags, language, &format) != Ok) format = nullptr;
  SetHandle(format);
}

// The alignment setters act on the format held now; Create makes a new one, so alignments have to
// be set again after it.
void SkinStringFormat::SetAlign(StringAlignment align) { GdipSetStringFormatAlign(handle_, align); }
void SkinStringFormat::SetLineAlign(StringAlignment align) {
  GdipSetStringFormatLineAlign(handle_, align);
}
void SkinStringFormat::SetAlignments(StringAlignment align, StringAlignment line_align) {
  SetAlign(align);
  SetLineAlign(line_align);
}

}  // namespace skin
