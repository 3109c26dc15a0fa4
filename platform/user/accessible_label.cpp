// Finding the label of a control from the order of its siblings and their places.
#include "platform/user/accessible_label.h"

#include <strings.h>

#include <algorithm>

#include "platform/user/window.h"

namespace platform {
namespace {

bool IsLabel(const Window& window) {
  return strcasecmp(window.window_class->name.c_str(), "STATIC") == 0 &&
         (window.style & WS_VISIBLE) && !window.text.empty();
}

bool Overlap(LONG a_start, LONG a_end, LONG b_start, LONG b_end) {
  return std::max(a_start, b_start) < std::min(a_end, b_end);
}

// Buttons and labels are named by their own captions; any other control may take a label's.
bool TakesLabel(const Window& window) {
  const std::string& name = window.window_class->name;
  return strcasecmp(name.c_str(), "STATIC") != 0 && strcasecmp(name.c_str(), "BUTTON") != 0;
}

// Above the control and across part of its width, or to its left and across part of its height.
bool ReadBefore(const RECT& label, const RECT& control) {
  bool above =
      label.bottom <= control.top && Overlap(label.left, label.right, control.left, control.right);
  bool left =
      label.right <= control.left && Overlap(label.top, label.bottom, control.top, control.bottom);
  return above || left;
}

// The sibling `step` places from `hwnd` in Z order, or nullptr.
Window* Sibling(const Window& window, int step) {
  Window* parent = FindWindowRecord(window.parent);
  if (parent == nullptr) return nullptr;
  const std::vector<HWND>& siblings = parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), window.handle);
  if (it == siblings.end()) return nullptr;
  auto index = (it - siblings.begin()) + step;
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(siblings.size())) return nullptr;
  return FindWindowRecord(siblings[static_cast<size_t>(index)]);
}

}  // namespace

HWND LabelOf(HWND control) {
  Window* window = FindWindowRecord(control);
  if (window == nullptr || window->parent == nullptr || !TakesLabel(*window)) return nullptr;
  // The one before it in Z order first, as on Windows.
  for (int step : {-1, 1}) {
    Window* label = Sibling(*window, step);
    if (label != nullptr && IsLabel(*label) && ReadBefore(label->rect, window->rect))
      return label->handle;
  }
  return nullptr;
}

HWND ControlNamedBy(HWND label) {
  Window* window = FindWindowRecord(label);
  if (window == nullptr || !IsLabel(*window)) return nullptr;
  for (int step : {-1, 1}) {
    Window* control = Sibling(*window, step);
    if (control != nullptr && LabelOf(control->handle) == label) return control->handle;
  }
  return nullptr;
}

}  // namespace platform
