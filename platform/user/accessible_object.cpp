// Every window and control described as an accessible object: its role from its class and
// style, its name from its text or the label before it, its states, its place, and what windows
// of custom classes annotated over that (oleacc.h).
#include <strings.h>

#include <algorithm>

#include "platform/backend/accessibility.h"
#include "platform/kernel/code_page.h"
#include "platform/user/accessible_annotations.h"
#include "platform/user/accessible_label.h"
#include "platform/user/user_internal.h"
#include "platform/win32/oleacc.h"

namespace platform {
namespace {

// Builds a fresh description of one window on each DescribeAccessible call and keeps nothing
// between calls. The role is settled first, because the name and the states depend on it. An
// annotated name, or an annotated role that has a match here, wins over what the class, style and
// caption would give. Rectangles go through screen coordinates to end up relative to the top-level
// window's client area. The child list and the annotated picture's box are answered by separate
// calls.
bool IsClass(const Window& window, const char* name) {
  return strcasecmp(window.window_class->name.c_str(), name) == 0;
}

std::optional<AccessibleRole> AnnotatedRole(LONG role) {
  switch (role) {
    case ROLE_SYSTEM_WINDOW:
      return AccessibleRole::kWindow;
    case ROLE_SYSTEM_CLIENT:
      return AccessibleRole::kPanel;
    case ROLE_SYSTEM_DIALOG:
      return AccessibleRole::kDialog;
    case ROLE_SYSTEM_GRAPHIC:
      return AccessibleRole::kImage;
    case ROLE_SYSTEM_STATICTEXT:
      return AccessibleRole::kLabel;
    case ROLE_SYSTEM_TEXT:
      return AccessibleRole::kEntry;
    case ROLE_SYSTEM_PUSHBUTTON:
      return AccessibleRole::kPushButton;
    default:
      // A role without a match is treated as not annotated: RoleOf goes on to the class and style.
      return std::nullopt;
  }
}

AccessibleRole RoleOf(const Window& window, const Annotations* annotations) {
  if (annotations != nullptr && annotations->role) {
    if (std::optional<AccessibleRole> role = AnnotatedRole(*annotations->role)) return *role;
  }
  if (window.parent == nullptr) {
    // A window without a caption (a layered picture, a pop-up) is a plain window; a captioned
    // one is a dialog when another window owns it.
    bool caption = (window.style & WS_CAPTION) == WS_CAPTION && !(window.ex_style & WS_EX_LAYERED);
    if (!caption) return AccessibleRole::kWindow;
    return window.owner != nullptr ? AccessibleRole::kDialog : AccessibleRole::kFrame;
  }
  if (IsClass(window, "EDIT")) return AccessibleRole::kEntry;
  if (IsClass(window, "BUTTON")) return AccessibleRole::kPushButton;
  if (IsClass(window, "STATIC")) return AccessibleRole::kLabel;
  return AccessibleRole::kPanel;
}

// A caption as read aloud: "&" marks the mnemonic and "&&" is a literal "&".
std::string WithoutMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A last "&" with nothing after it is kept: "&Save" gives "Save", "A&&B" gives "A&B", and
    // "Tom&" stays as it is.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::string CaptionOf(const Window& window) {
  bool prefix =
      IsClass(window, "BUTTON") || (IsClass(window, "STATIC") && !(window.style & SS_NOPREFIX));
  return AnsiToUtf8(prefix ? WithoutMnemonic(window.text) : window.text);
}

std::string Utf8(const std::u16string& text) {
  return EncodeFromUtf16(CodePage::kUtf8, text, "").bytes;
}

std::string NameOf(const Window& window, AccessibleRole role, HWND label,
                   const Annotations* annotations) {
  if (annotations != nullptr && annotations->name) return Utf8(*annotations->name);
  // LabelOf has just found this label's record, so the lookup is not tested for null; a new caller
  // must pass a live handle too.
  if (label != nullptr) return CaptionOf(*FindWindowRecord(label));
  // An edit box's text is its value, never its name.
  if (role == AccessibleRole::kEntry) return {};
  return CaptionOf(window);
}

AccessibleStates StatesOf(const Window& window, AccessibleRole role) {
  AccessibleStates states;
  HWND hwnd = window.handle;
  // A disabled ancestor makes this false, while `visible` below reads only the window's own style
  // bit.
  states.enabled = IsEnabledAllTheWay(hwnd);
  states.visible = (window.style & WS_VISIBLE) != 0;
  states.showing = IsShownOnScreen(hwnd);
  // The tab-stop bit counts for child windows only, since on a top-level window the same bit means
  // WS_MAXIMIZEBOX.
  bool takes_focus = role == AccessibleRole::kEntry || role == AccessibleRole::kPushButton ||
                     (window.parent != nullptr && (window.style & WS_TABSTOP));
  states.focusable = takes_focus && states.enabled;
  states.focused = GetFocus() == hwnd;
  states.editable =
      role == AccessibleRole::kEntry && states.enabled && !(window.style & ES_READONLY);
  return states;
}

// The outer rectangle in the top-level window's client coordinates.
RECT BoundsOf(HWND hwnd, HWND top) {
  RECT bounds{};
  GetWindowRect(hwnd, &bounds);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  // With the client origin at screen x 104, a control at 134 gets left 30, and a top-level window
  // whose frame starts at 100 gets -4.
  OffsetRect(&bounds, -origin.x, -origin.y);
  return bounds;
}

}  // namespace

POINT ClientOriginInTop(HWND hwnd) {
  POINT child{0, 0}, top{0, 0};
  ClientToScreen(hwnd, &child);
  // TopLevelOf is used without a null test, so `hwnd` must be a live window.
  ClientToScreen(TopLevelOf(hwnd)->handle, &top);
  return {child.x - top.x, child.y - top.y};
}

std::optional<AccessibleInfo> DescribeAccessible(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  // A window on its way out counts as gone, even while its record still exists.
  if (window == nullptr || window->destroying) return std::nullopt;
  const Annotations* annotations = FindAnnotations(hwnd);
  AccessibleInfo info;
  info.top = TopLevelOf(hwnd)->handle;
  info.parent = window->parent;
  info.role = RoleOf(*window, annotations);
  info.labelled_by = LabelOf(hwnd);
  info.label_for = ControlNamedBy(hwnd);
  // Needs the role and the label found above, so those lines must stay before it.
  info.name_utf8 = NameOf(*window, info.role, info.labelled_by, annotations);
  if (annotations != nullptr && annotations->description)
    info.description_utf8 = Utf8(*annotations->description);
  info.bounds = BoundsOf(hwnd, info.top);
  info.states = StatesOf(*window, info.role);
  return info;
}

std::optional<RECT> AccessibleImageBox(HWND hwnd) {
  const Annotations* annotations = FindAnnotations(hwnd);
  if (annotations == nullptr || !annotations->image_size) return std::nullopt;
  RECT client{};
  GetClientRect(hwnd, &client);
  // The client rectangle starts at 0, 0, so `right` and `bottom` are its size. A picture of 200 by
  // 100 in a client area of 120 by 150 gives a box of 120 by 100.
  LONG width = std::min(annotations->image_size->cx, client.right);
  LONG height = std::min(annotations->image_size->cy, client.bottom);
  if (width <= 0 || height <= 0) return std::nullopt;
  POINT origin = ClientOriginInTop(hwnd);
  return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
}

std::vector<HWND> AccessibleChildren(HWND hwnd) {
  std::vector<HWND> shown;
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return shown;
  for (HWND child : window->children) {
    Window* record = FindWindowRecord(child);
    // The order of `children` is kept; hidden windows and ones being destroyed are left out.
    if (record != nullptr && (record->style & WS_VISIBLE) && !record->destroying)
      shown.push_back(child);
  }
  return shown;
}

}  // namespace platform
