// Character boxes and the text style of an edit box, from the same layout and colours it paints
// with.
#include "platform/controls/edit_geometry.h"

#include <algorithm>

#include "base/unicode.h"
#include "platform/backend/layer_state.h"
#include "platform/controls/control_common.h"
#include "platform/controls/control_state.h"
#include "platform/controls/edit_state.h"
#include "platform/gdi/gdi_object.h"
#include "platform/kernel/code_page.h"

namespace platform::controls {
namespace {

EditState* EditOf(HWND hwnd) { return LayerPart<ControlStates<EditState>>().Find(hwnd); }

// Pixels of an em at 96 pixels per inch, in points: LOGFONT heights are pixels, and a height of
// 0 draws at 12.
int Points(LONG height) {
  LONG pixels = height == 0 ? 12 : (height < 0 ? -height : height);
  return static_cast<int>((pixels * 72 + 48) / 96);
}

}  // namespace

std::optional<RECT> EditCharacterBox(HWND hwnd, size_t offset) {
  const EditState* state = EditOf(hwnd);
  if (state == nullptr) return std::nullopt;
  const std::u16string& text = state->text.text();
  if (offset >= text.size() || base::IsLowSurrogate(text[offset])) return std::nullopt;
  size_t end = offset + (base::IsHighSurrogate(text[offset]) && offset + 1 < text.size() ? 2 : 1);
  POINT start = PointOfOffset(hwnd, *state, offset);
  POINT after = PointOfOffset(hwnd, *state, end);
  // Right-to-left runs end left of where they start.
  LONG left = std::min(start.x, after.x), right = std::max(start.x, after.x);
  return RECT{left, start.y, right, start.y + LineHeight(hwnd, *state)};
}

std::optional<AccessibleTextStyle> EditTextStyleOf(HWND hwnd) {
  const EditState* state = EditOf(hwnd);
  if (state == nullptr) return std::nullopt;
  AccessibleTextStyle style;
  LOGFONTA font{};
  if (GetObjectA(DrawingFont(state->font), sizeof font, &font) == sizeof font) {
    style.family_utf8 = AnsiToUtf8(font.lfFaceName);
    style.size_points = Points(font.lfHeight);
    style.weight = font.lfWeight == 0 ? FW_NORMAL : static_cast<int>(font.lfWeight);
    style.italic = font.lfItalic != 0;
  }
  HDC hdc = GetDC(hwnd);
  EditColours colours = ColoursOf(hwnd, hdc);
  ReleaseDC(hwnd, hdc);
  style.text = colours.text;
  if (!gdi::BrushColor(colours.background, &style.background))
    style.background = GetSysColor(COLOR_WINDOW);
  return style;
}

}  // namespace platform::controls
