// Wrappers that own one GDI+ handle each: a font, a font family and a string format. Release
// deletes the handle, SetHandle releases first, destruction releases, copies share the handle.
#pragma once

#include "platform/win32/gdi.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/user.h"
#include "base/text_bytes.h"

namespace skin {

class SkinFontFamily {
 public:
  SkinFontFamily() = default;
  virtual ~SkinFontFamily() { Release(); }
  SkinFontFamily(const SkinFontFamily&) = default;
  SkinFontFamily& operator=(const SkinFontFamily&) = default;

  virtual void Release();
  // Looks the name up among the installed fonts; holds 0 when none has it.
  virtual Status CreateFromName(const kestrune::Text& name);
  virtual GpFontFamily* GetHandle() const { return handle_; }
  virtual void SetHandle(GpFontFamily* handle);

 private:
  GpFontFamily* handle_ = nullptr;
};

class SkinFont {
 public:
  SkinFont() = default;
  virtual ~SkinFont() { Release(); }
  SkinFont(const SkinFont&) = default;
  SkinFont& operator=(const SkinFont&) = default;

  virtual void Release();
  virtual Status CreateFromFamilyName(const kestrune::Text& name, REAL size, INT style, Unit unit);
  virtual Status CreateFromDC(HDC hdc);
  // The window's own WM_GETFONT font in pixels; 0 (keeping what was held) when it has none.
  virtual GpFont* CreateFromWindow(HWND hwnd);
  // Style from the weight (600 and 700 only are bold), italic, underline and strike-out; size
  // |lfHeight| pixels.
  virtual GpFont* CreateFromHFont(HFONT hfont);
  virtual GpFont* GetHandle() const { return handle_; }
  virtual void SetHandle(GpFont* handle);
  virtual Status GetStyle(INT* style) const;
  virtual Status GetSize(REAL* size) const;
  virtual Status GetUnit(Unit* unit) const;
  virtual Status GetHeight(GpGraphics* graphics, REAL* height) const;

 private:
  GpFont* handle_ = nullptr;
};

class SkinStringFormat {
 public:
  SkinStringFormat() = default;
  virtual ~SkinStringFormat() { Release(); }
  SkinStringFormat(const SkinStringFormat&) = default;
  SkinStringFormat& operator=(const SkinStringFormat&) = default;

  virtual void Release();
  virtual void Create(INT flags = 0, LANGID language = 0);
  virtual void SetAlign(StringAlignment align);
  virtual void SetLineAlign(StringAlignment align);
  virtual void SetAlignments(StringAlignment align, StringAlignment line_align);
  virtual void SetHandle(GpStringFormat* handle);
  virtual GpStringFormat* GetHandle() const { return handle_; }

 private:
  GpStringFormat* handle_ = nullptr;
};

}  // namespace skin
