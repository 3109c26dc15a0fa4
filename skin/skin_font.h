// Wrappers that own one GDI+ handle each: a font, a font family and a string format. Release
// deletes the handle, SetHandle releases first, destruction releases; a wrapper is not copied,
// since two owners would delete one handle twice.
#pragma once

#include "base/text_bytes.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/user.h"

namespace skin {

class SkinFontFamily {
 public:
  SkinFontFamily() = default;
  ~SkinFontFamily() { Release(); }
  SkinFontFamily(const SkinFontFamily&) = delete;
  SkinFontFamily& operator=(const SkinFontFamily&) = delete;

  void Release();
  // Looks the name up among the installed fonts; holds 0 when none has it.
  Status CreateFromName(const base::Text& name);
  GpFontFamily* GetHandle() const { return handle_; }
  void SetHandle(GpFontFamily* handle);

 private:
  GpFontFamily* handle_ = nullptr;
};

class SkinFont {
 public:
  SkinFont() = default;
  ~SkinFont() { Release(); }
  SkinFont(const SkinFont&) = delete;
  SkinFont& operator=(const SkinFont&) = delete;

  void Release();
  Status CreateFromFamilyName(const base::Text& name, REAL size, INT style, Unit unit);
  Status CreateFromDC(HDC hdc);
  // The window's own WM_GETFONT font in pixels; 0 (keeping what was held) when it has none.
  GpFont* CreateFromWindow(HWND hwnd);
  // Style from the weight (600 and 700 only are bold), italic, underline and strike-out; size
  // |lfHeight| pixels.
  GpFont* CreateFromHFont(HFONT hfont);
  GpFont* GetHandle() const { return handle_; }
  void SetHandle(GpFont* handle);
  Status GetStyle(INT* style) const;
  Status GetSize(REAL* size) const;
  Status GetUnit(Unit* unit) const;
  Status GetHeight(GpGraphics* graphics, REAL* height) const;

 private:
  GpFont* handle_ = nullptr;
};

class SkinStringFormat {
 public:
  SkinStringFormat() = default;
  ~SkinStringFormat() { Release(); }
  SkinStringFormat(const SkinStringFormat&) = delete;
  SkinStringFormat& operator=(const SkinStringFormat&) = delete;

  void Release();
  void Create(INT flags = 0, LANGID language = 0);
  void SetAlign(StringAlignment align);
  void SetLineAlign(StringAlignment align);
  void SetAlignments(StringAlignment align, StringAlignment line_align);
  void SetHandle(GpStringFormat* handle);
  GpStringFormat* GetHandle() const { return handle_; }

 private:
  GpStringFormat* handle_ = nullptr;
};

}  // namespace skin
