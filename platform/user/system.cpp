// System values: screen metrics from the backend, the layer's frame metrics, the system colours,
// cursors, rectangle helpers and the clock the queue runs on.
#include <algorithm>
#include <optional>

#include "platform/backend/layer_state.h"
#include "platform/kernel/trace.h"
#include "platform/user/builtin_classes.h"
#include "platform/user/message_charset.h"
#include "platform/user/user_internal.h"

namespace platform {

int64_t NowMs() { return HasBackend() ? CurrentBackend().NowMs() : 0; }

void RegisterBuiltinClasses(std::span<const BuiltinClass> classes) {
  for (const BuiltinClass& builtin : classes) {
    if (FindWindowClass(builtin.name) != nullptr) continue;
    if (builtin.utf16_text) RegisterWideProcedure(builtin.proc);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = builtin.proc;
    wc.hCursor = LoadCursorA(nullptr, builtin.cursor);
    wc.lpszClassName = builtin.name;
    RegisterClassExA(&wc);
  }
}

}  // namespace platform

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return platform::HasBackend() ? platform::CurrentBackend().ScreenSize().cx : 0;
    case SM_CYSCREEN:
      return platform::HasBackend() ? platform::CurrentBackend().ScreenSize().cy : 0;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      platform::TraceUnimplemented(platform::TraceTopic::kMetrics, "system metric",
                                   static_cast<unsigned long>(index));
      return 0;
  }
}

namespace platform {
namespace {

// The classic colours, kept where the desktop has no theme to tell (the headless backend).
DWORD ClassicColour(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_WINDOWFRAME:
      return RGB(100, 100, 100);
    case COLOR_HIGHLIGHT:
      return RGB(51, 153, 255);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    case COLOR_3DDKSHADOW:
      return RGB(105, 105, 105);
    case COLOR_3DLIGHT:
      return RGB(227, 227, 227);
    case COLOR_BACKGROUND:
      return RGB(58, 110, 165);
    case COLOR_SCROLLBAR:
      return RGB(200, 200, 200);
    default:
      platform::TraceUnimplemented(platform::TraceTopic::kMetrics, "system colour",
                                   static_cast<unsigned long>(index));
      return 0;
  }
}

}  // namespace

void AnnounceSettingsChange() {
  for (HWND top : TopLevelWindows()) {
    if (IsWindow(top)) SendMessageA(top, WM_SYSCOLORCHANGE, 0, 0);
    if (IsWindow(top)) SendMessageA(top, WM_SETTINGCHANGE, 0, 0);
    if (IsWindow(top)) InvalidateTree(top, nullptr, true);
  }
}

}  // namespace platform

// The desktop theme's colours where the backend knows them (the system colour brushes and the
// drawing calls read them through here too), the classic ones elsewhere.
DWORD GetSysColor(int index) {
  if (platform::HasBackend()) {
    if (std::optional<COLORREF> colour = platform::CurrentBackend().SystemColour(index))
      return *colour;
  }
  return platform::ClassicColour(index);
}

// System colour brushes are the colour index plus one, the value a window class may also give as
// its background; the drawing calls read such values as the system colour they name.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index > 30) return nullptr;
  return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1));
}

// The layer draws no pointer of its own: cursor handles name the standard shapes for the backend.
namespace platform {
namespace {
std::optional<PointerShape> PointerShapeOf(WORD id) {
  switch (id) {
    case 32512:
      return PointerShape::kArrow;
    case 32513:
      return PointerShape::kIBeam;
    case 32514:
      return PointerShape::kWait;
    case 32649:
      return PointerShape::kHand;
    case 32650:
      return PointerShape::kWorkingInBackground;
    default:
      return std::nullopt;
  }
}
}  // namespace
}  // namespace platform

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance != nullptr || !IS_INTRESOURCE(name)) return nullptr;
  WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  if (!platform::PointerShapeOf(id)) return nullptr;
  return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(id));
}

// The shape shows at once over the program's windows, as on Windows, until the next call.
HCURSOR SetCursor(HCURSOR cursor) {
  struct CurrentCursor {
    HCURSOR cursor = nullptr;
  };
  HCURSOR& current = platform::LayerPart<CurrentCursor>().cursor;
  HCURSOR previous = current;
  current = cursor;
  WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(cursor));
  std::optional<platform::PointerShape> shape = platform::PointerShapeOf(id);
  // Told every time, so that a backend installed since the last change hears of it too.
  if (platform::HasBackend()) {
    platform::CurrentBackend().SetPointerShape(shape.value_or(platform::PointerShape::kArrow));
  }
  return previous;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = {left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL IsRectEmpty(const RECT* rect) {
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  return rect != nullptr && point.x >= rect->left && point.x < rect->right &&
         point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *out = {0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  if (IsRectEmpty(a)) {
    *out = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  }
  return IsRectEmpty(out) ? FALSE : TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top &&
         a->right == b->right && a->bottom == b->bottom;
}
