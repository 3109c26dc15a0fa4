// The GDI object table and the calls that make, inspect and delete fonts, brushes and pens.
#include "platform/gdi/gdi_object.h"

#include <cstring>

#include "platform/backend/layer_state.h"
#include "platform/gdi/device_context.h"
#include "platform/win32/user.h"

namespace platform::gdi {

// Makes fonts, solid brushes and pens as entries of one handle table, and resolves handles back to
// those entries to inspect or delete them. The create calls each build a GdiObject, fill its
// variant and give ownership to the table, so the caller holds only an encoded value. Deletion is
// refused while a device context has the object selected. BrushColor is the way the drawing code
// turns a brush handle into a colour.
GdiObjectTable& GdiObjects() { return LayerPart<GdiObjectTable>(); }

bool BrushColor(HBRUSH brush, COLORREF* color) {
  auto value = reinterpret_cast<uintptr_t>(brush);
  // Value 6 reads GetSysColor(5). Table handles start at 0x100, so the two ranges cannot collide.
  if (value >= 1 && value <= 31) {
    *color = GetSysColor(static_cast<int>(value) - 1) & 0xFFFFFF;
    return true;
  }
  const BrushObject* object = ResolveAs<BrushObject>(brush);
  // On failure `*color` keeps its old value.
  if (!object || object->hollow) return false;
  *color = object->color & 0xFFFFFF;
  return true;
}

}  // namespace platform::gdi

using platform::gdi::BitmapObject;
using platform::gdi::BrushObject;
using platform::gdi::FontObject;
using platform::gdi::GdiObject;
using platform::gdi::GdiObjects;
using platform::gdi::PenObject;

HFONT CreateFontIndirectA(const LOGFONTA* logfont) {
  if (!logfont) return nullptr;
  auto object = std::make_unique<GdiObject>();
  FontObject font{*logfont};
  // The caller's name may fill the whole array without a terminator; ending the copy keeps later
  // string reads inside it.
  font.logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
  object->value = font;
  return GdiObjects().Add(std::move(object));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto object = std::make_unique<GdiObject>();
  object->value = BrushObject{false, color & 0xFFFFFF};
  return GdiObjects().Add(std::move(object));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) return nullptr;
  auto object = std::make_unique<GdiObject>();
  object->value = PenObject{style, width < 1 ? 1 : width, color & 0xFFFFFF};
  return GdiObjects().Add(std::move(object));
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = GdiObjects().Resolve(handle);
  if (!object) return FALSE;
  // Reports success but keeps the object, because GetStockObject hands out the same cached handle
  // again.
  if (object->stock) return TRUE;
  if (object->selected_in > 0) return FALSE;
  GdiObjects().Remove(handle);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  if (const platform::gdi::DeviceContext* dc = platform::gdi::ResolveDc(static_cast<HDC>(handle))) {
    return dc->kind() == platform::gdi::DcKind::kMemory ? OBJ_MEMDC : OBJ_DC;
  }
  const GdiObject* object = GdiObjects().Resolve(handle);
  if (!object) return 0;
  static constexpr DWORD kTypes[] = {OBJ_BITMAP, OBJ_FONT, OBJ_BRUSH, OBJ_PEN};
  // The array follows the order of the variant's alternatives in GdiObject; a new alternative
  // needs its entry at the same position.
  return kTypes[object->value.index()];
}

namespace {

int CopyOut(const void* source, int source_size, int size, LPVOID buffer) {
  // A null buffer asks for the size needed.
  if (!buffer) return source_size;
  if (size <= 0) return 0;
  // A short buffer gets a truncated copy and the smaller count.
  int n = size < source_size ? size : source_size;
  std::memcpy(buffer, source, static_cast<size_t>(n));
  return n;
}

}  // namespace

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  const GdiObject* object = GdiObjects().Resolve(handle);
  if (!object) return 0;
  if (const auto* font = std::get_if<FontObject>(&object->value)) {
    return CopyOut(&font->logfont, sizeof(LOGFONTA), size, buffer);
  }
  if (const auto* bitmap = std::get_if<BitmapObject>(&object->value)) {
    BITMAP info{};
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    info.bmWidthBytes = bitmap->width * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    // Like the bits pointer of CreateDIBSection: only top-down storage matches what a caller
    // would expect to find there.
    info.bmBits = bitmap->bottom_up ? nullptr : cairo_image_surface_get_data(bitmap->surface.get());
    return CopyOut(&info, sizeof(BITMAP), size, buffer);
  }
  // Brushes and pens: their description structures are not part of this layer.
  return 0;
}
