// Window classes: registration, lookup by name without regard to case, and the class queries.
#include <strings.h>

#include <cstring>
#include <vector>

#include "platform/backend/layer_state.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

// Keeps the registered window classes in one list inside the layer's state and answers queries
// from it. RegisterClassExA appends a record, FindWindowClass finds one by name or atom, and
// GetClassInfoExA copies one out. Records are shared pointers, so UnregisterClassA drops just the
// list's reference and a window that holds the class can go on using it.
struct ClassRegistry {
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM next_atom = 0xC000;
};

std::vector<std::shared_ptr<WindowClass>>& Classes() { return LayerPart<ClassRegistry>().classes; }

}  // namespace

// Two names that differ in case alone are equivalent here, so a map with this order holds one
// entry for both "Icon" and "ICON".
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::shared_ptr<const WindowClass> FindWindowClass(const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& window_class : Classes()) {
    // An atom arrives as a small integer in the pointer itself, so this test must come before
    // strcasecmp, which would read from that address.
    if (IS_INTRESOURCE(name)
            ? window_class->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
            : strcasecmp(window_class->name.c_str(), name) == 0) {
      return window_class;
    }
  }
  return nullptr;
}

}  // namespace platform

using platform::WindowClass;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpfnWndProc == nullptr ||
      wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName) ||
      wc->lpszClassName[0] == '\0') {
    return 0;
  }
  // Looked up directly: registering a system class name again is refused as well.
  auto& classes = platform::Classes();
  for (const auto& existing : classes) {
    if (strcasecmp(existing->name.c_str(), wc->lpszClassName) == 0) return 0;
  }
  auto window_class = std::make_shared<WindowClass>();
  // The name is copied into the record, so the caller's string may go away after the call.
  window_class->name = wc->lpszClassName;
  window_class->style = wc->style;
  window_class->proc = wc->lpfnWndProc;
  window_class->instance = wc->hInstance;
  window_class->icon = wc->hIcon;
  window_class->icon_small = wc->hIconSm;
  window_class->cursor = wc->hCursor;
  window_class->background = wc->hbrBackground;
  // Reached after the checks have passed, so a refused registration uses up no atom: the first
  // class gets 0xC000, the next 0xC001. Unregistering does not give a number back.
  window_class->atom = platform::LayerPart<platform::ClassRegistry>().next_atom++;
  classes.push_back(window_class);
  return window_class->atom;
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE) {
  auto& classes = platform::Classes();
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (class_name != nullptr && !IS_INTRESOURCE(class_name) &&
        strcasecmp((*it)->name.c_str(), class_name) == 0) {
      // Erasing invalidates the iterator, so the loop has to end here.
      classes.erase(it);  // windows of the class keep their shared record
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR class_name, WNDCLASSEXA* wc) {
  auto window_class = platform::FindWindowClass(class_name);
  if (window_class == nullptr || wc == nullptr) return FALSE;
  *wc = {};
  wc->cbSize = sizeof(WNDCLASSEXA);
  wc->style = window_class->style;
  wc->lpfnWndProc = window_class->proc;
  wc->hInstance = window_class->instance;
  wc->hIcon = window_class->icon;
  wc->hIconSm = window_class->icon_small;
  wc->hCursor = window_class->cursor;
  wc->hbrBackground = window_class->background;
  // This pointer is borrowed from the class record: it stays valid only while the class is
  // registered or something else still shares the record.
  wc->lpszClassName = window_class->name.c_str();
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int max_count) {
  platform::Window* window = platform::FindWindowRecord(hwnd);
  if (window == nullptr || buffer == nullptr || max_count <= 0) return 0;
  const std::string& name = window->window_class->name;
  // One place is kept for the terminator: with max_count 5, "Button" is cut to "Butt" and 4 is
  // returned.
  int n = std::min<int>(static_cast<int>(name.size()), max_count - 1);
  std::memcpy(buffer, name.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}
