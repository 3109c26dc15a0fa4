// Creating and destroying windows: the handle table, WM_NCCREATE/WM_CREATE, and destruction:
// hidden first, WM_DESTROY parents first, WM_NCDESTROY children first, taking timers, properties
// and focus along.
#include <algorithm>

#include "platform/backend/layer_state.h"
#include "platform/kernel/code_page.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/accessible_annotations.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

HandleTable<HANDLE, Window, kWindowTag>& Windows() {
  return LayerPart<HandleTable<HANDLE, Window, kWindowTag>>();
}

// The top-level windows in creation order.
struct TopLevels {
  std::vector<HWND> list;
};
std::vector<HWND>& TopLevelList() { return LayerPart<TopLevels>().list; }

HANDLE Value(HWND hwnd) { return reinterpret_cast<HANDLE>(hwnd); }

void Unlink(Window& window) {
  if (Window* parent = FindWindowRecord(window.parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
  } else {
    auto& tops = TopLevelList();
    tops.erase(std::remove(tops.begin(), tops.end(), window.handle), tops.end());
  }
}

// WM_DESTROY goes to the window and then to every window below it, parents before children, so
// that a window's handler still finds all of its children.
void SendDestroyMessages(HWND hwnd, bool announce) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return;
  window->destroying = true;
  // Told while the handle still resolves.
  if (announce) NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_WINDOW, CHILDID_SELF);
  CallWindowProcedure(hwnd, WM_DESTROY, 0, 0);
  // The procedure may have destroyed children itself; walk a copy.
  std::vector<HWND> children = window->children;
  for (HWND child : children) SendDestroyMessages(child, true);
}

// Frees the window and everything below it, children before parents, each told WM_NCDESTROY.
void FreeTree(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return;
  std::vector<HWND> children = window->children;
  for (HWND child : children) FreeTree(child);
  if ((window = FindWindowRecord(hwnd)) == nullptr) return;
  bool top_level = window->parent == nullptr;
  KillWindowTimers(hwnd);
  ForgetWindowIcons(hwnd);
  ForgetWindowForInput(hwnd);
  CallWindowProcedure(hwnd, WM_NCDESTROY, 0, 0);
  if ((window = FindWindowRecord(hwnd)) == nullptr) return;
  window->properties.clear();
  ForgetAnnotations(hwnd);
  Unlink(*window);
  if (top_level && HasBackend()) CurrentBackend().DestroyNativeWindow(hwnd);
  RemoveWindowRecord(hwnd);
}

// Takes the window off the screen before it goes: a child as ShowWindow hides it, a top-level
// window without WM_SHOWWINDOW. Either way the activation and the focus leave it, told.
void HideForDestruction(const Window& window) {
  ChangeVisibility(window.handle, false, window.parent != nullptr, false);
}

}  // namespace

DWORD WithFrameEdge(DWORD style, DWORD ex_style) {
  bool framed = (ex_style & WS_EX_DLGMODALFRAME) ||
                (!(ex_style & WS_EX_STATICEDGE) && (style & (WS_DLGFRAME | WS_THICKFRAME)));
  return framed ? ex_style | WS_EX_WINDOWEDGE : ex_style & ~WS_EX_WINDOWEDGE;
}

HWND AddWindowRecord(std::unique_ptr<Window> window) {
  Window* raw = window.get();
  HWND hwnd = reinterpret_cast<HWND>(Windows().Add(std::move(window)));
  raw->handle = hwnd;
  return hwnd;
}

void RemoveWindowRecord(HWND hwnd) { Windows().Remove(Value(hwnd)); }

Window* FindWindowRecord(HWND hwnd) { return Windows().Resolve(Value(hwnd)); }

Window* TopLevelOf(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  while (window != nullptr && window->parent != nullptr) window = FindWindowRecord(window->parent);
  return window;
}

std::vector<HWND> TopLevelWindows() { return TopLevelList(); }

LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, Charset from) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || window->proc == nullptr) return 0;
  return CallProcedureFrom(from, window->proc, hwnd, msg, wparam, lparam);
}

}  // namespace platform

using platform::FindWindowRecord;
using platform::Window;

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  auto window_class = platform::FindWindowClass(class_name);
  if (window_class == nullptr) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  Window* parent_record = FindWindowRecord(parent);
  if (child && parent_record == nullptr) return nullptr;
  if (parent != nullptr && parent_record == nullptr) return nullptr;

  auto record = std::make_unique<Window>();
  record->window_class = window_class;
  record->proc = window_class->proc;
  record->style = style & ~WS_VISIBLE;  // shown below, after WM_CREATE
  record->ex_style = platform::WithFrameEdge(style, ex_style);
  record->instance = instance;
  record->parent = child ? parent : nullptr;
  record->owner = child ? nullptr : parent;
  record->id = child ? static_cast<LONG_PTR>(reinterpret_cast<uintptr_t>(menu)) : 0;
  record->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  HWND hwnd = platform::AddWindowRecord(std::move(record));
  Window* window = FindWindowRecord(hwnd);
  if (child) {
    parent_record->children.push_back(hwnd);
  } else {
    platform::TopLevelList().push_back(hwnd);
    platform::NativeWindowDesc desc;
    desc.title_utf8 = platform::AnsiToUtf8(window_name ? window_name : "");
    desc.layered = (ex_style & WS_EX_LAYERED) != 0;
    desc.caption = (style & WS_CAPTION) == WS_CAPTION;
    desc.minimize_box = desc.caption && (style & WS_MINIMIZEBOX) != 0;
    desc.maximize_box = desc.caption && (style & WS_MAXIMIZEBOX) != 0;
    desc.resizable = (style & WS_THICKFRAME) != 0;
    desc.taskbar = (ex_style & WS_EX_TOOLWINDOW) == 0;
    desc.outer = window->rect;
    RECT client = platform::ClientRectInWindow(*window);
    OffsetRect(&client, window->rect.left, window->rect.top);
    desc.client = client;
    platform::SyncSurfaceSize(*window);
    if (platform::HasBackend()) platform::CurrentBackend().CreateNativeWindow(hwnd, desc);
  }

  CREATESTRUCTA create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.cx = width;
  create.cy = height;
  create.x = x;
  create.y = y;
  create.style = static_cast<LONG>(style);
  create.lpszName = window_name;
  create.lpszClass = class_name;
  create.dwExStyle = ex_style;
  LPARAM lparam = reinterpret_cast<LPARAM>(&create);
  if (!platform::CallWindowProcedure(hwnd, WM_NCCREATE, 0, lparam)) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if ((window = FindWindowRecord(hwnd)) == nullptr) return nullptr;
  if (platform::CallWindowProcedure(hwnd, WM_CREATE, 0, lparam) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if ((window = FindWindowRecord(hwnd)) == nullptr) return nullptr;
  // A framed (overlapped) top-level window hears its size and place when first shown; any other
  // window now.
  if (style & (WS_CHILD | WS_POPUP)) {
    platform::SendSizeAndMove(hwnd);
    if ((window = FindWindowRecord(hwnd)) == nullptr) return nullptr;
  } else {
    window->size_pending = true;
  }
  NotifyWinEvent(EVENT_OBJECT_CREATE, hwnd, OBJID_WINDOW, CHILDID_SELF);
  if (style & WS_VISIBLE) ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return FALSE;
  if (window->destroying) return TRUE;  // already on its way out (re-entrant call)
  bool top_level = window->parent == nullptr;
  platform::HideForDestruction(*window);
  if (FindWindowRecord(hwnd) == nullptr) return TRUE;
  // Told while the handle still resolves, before any child goes.
  NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_WINDOW, CHILDID_SELF);
  platform::SendDestroyMessages(hwnd, false);
  platform::FreeTree(hwnd);
  if (top_level) platform::ActivateNextTopLevel(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) != nullptr ? TRUE : FALSE; }
