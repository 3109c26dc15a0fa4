// The process-wide stock objects of GetStockObject, made on first use and never deleted.
#include <array>
#include <cstring>

#include "platform/backend/layer_state.h"
#include "platform/gdi/gdi_object.h"

namespace platform::gdi {
namespace {

// The default GUI font: a 12-pixel CJK-capable sans face that fontconfig finds on the system.
constexpr char kGuiFace[] = "WenQuanYi Micro Hei";

LOGFONTA StockFont(LONG height) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  std::memcpy(font.lfFaceName, kGuiFace, sizeof(kGuiFace));
  return font;
}

HGDIOBJ AddStock(GdiObject object) {
  object.stock = true;
  return GdiObjects().Add(std::make_unique<GdiObject>(std::move(object)));
}

HGDIOBJ MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
      return AddStock({BrushObject{false, 0xFFFFFF}});
    case LTGRAY_BRUSH:
      return AddStock({BrushObject{false, 0xC0C0C0}});
    case GRAY_BRUSH:
      return AddStock({BrushObject{false, 0x808080}});
    case DKGRAY_BRUSH:
      return AddStock({BrushObject{false, 0x404040}});
    case BLACK_BRUSH:
      return AddStock({BrushObject{false, 0x000000}});
    case NULL_BRUSH:
      return AddStock({BrushObject{true, 0}});
    case WHITE_PEN:
      return AddStock({PenObject{PS_SOLID, 1, 0xFFFFFF}});
    case BLACK_PEN:
      return AddStock({PenObject{PS_SOLID, 1, 0x000000}});
    case NULL_PEN:
      return AddStock({PenObject{PS_NULL, 1, 0}});
    case SYSTEM_FONT:
      return AddStock({FontObject{StockFont(-16)}});
    case DEFAULT_GUI_FONT:
      return AddStock({FontObject{StockFont(-12)}});
    default:
      return nullptr;
  }
}

}  // namespace

// The stock objects of the current layer, made when first asked for.
struct StockObjects {
  HBITMAP bitmap = nullptr;
  std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> by_index{};
};

HBITMAP StockBitmap() {
  HBITMAP& bitmap = LayerPart<StockObjects>().bitmap;
  if (bitmap == nullptr) {
    bitmap = NewBitmap(1, 1, false);
    GdiObjects().Resolve(bitmap)->stock = true;
  }
  return bitmap;
}

}  // namespace platform::gdi

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  auto& stock = platform::LayerPart<platform::gdi::StockObjects>().by_index;
  if (!stock[index]) stock[index] = platform::gdi::MakeStock(index);
  return stock[index];
}
