// Where an edit box shows its characters, for magnifiers and pointer reading: character boxes
// in the top-level window's client coordinates, and the character under a point.
#include "platform/backend/accessibility.h"
#include "platform/controls/edit_geometry.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

bool IsEntry(HWND hwnd) {
  std::optional<AccessibleInfo> info = DescribeAccessible(hwnd);
  return info && info->role == AccessibleRole::kEntry;
}

}  // namespace

std::optional<RECT> AccessibleCharacterBox(HWND hwnd, size_t offset) {
  if (!IsEntry(hwnd)) return std::nullopt;
  std::optional<RECT> box = controls::EditCharacterBox(hwnd, offset);
  if (!box) return std::nullopt;
  POINT shift = ClientOriginInTop(hwnd);
  OffsetRect(&*box, shift.x, shift.y);
  return box;
}

std::optional<size_t> AccessibleOffsetAt(HWND hwnd, POINT point) {
  if (!IsEntry(hwnd)) return std::nullopt;
  POINT shift = ClientOriginInTop(hwnd);
  POINT client{point.x - shift.x, point.y - shift.y};
  RECT area{};
  GetClientRect(hwnd, &area);
  if (!PtInRect(&area, client)) return std::nullopt;
  // The nearest boundary is at one edge of the character under the point: that character
  // starts there, or one unit before it, or two before it for a surrogate pair.
  auto nearest = static_cast<size_t>(
      LOWORD(SendMessageW(hwnd, EM_CHARFROMPOS, 0, MAKELPARAM(client.x, client.y))));
  for (size_t back = 0; back <= 2 && back <= nearest; ++back) {
    size_t offset = nearest - back;
    std::optional<RECT> box = controls::EditCharacterBox(hwnd, offset);
    if (box && client.x >= box->left && client.x < box->right && client.y >= box->top &&
        client.y < box->bottom)
      return offset;
  }
  return std::nullopt;
}

std::optional<AccessibleTextStyle> AccessibleTextStyleOf(HWND hwnd) {
  if (!IsEntry(hwnd)) return std::nullopt;
  return controls::EditTextStyleOf(hwnd);
}

}  // namespace platform
