// The tab order of a loaded window's controls: the order Tab walks, the order the controls are
// stacked in, and so the order assistive technology reads them.
#include <algorithm>
#include <numeric>

#include "app/frame_state.h"

namespace app {
namespace {

// Indices into the definition's controls: by tab value, and among equal values in reverse
// definition order (a form lists its last-made control first).
std::vector<size_t> TabOrder(const WindowDefinition& definition) {
  const auto& controls = definition.controls;
  std::vector<size_t> order(controls.size());
  std::iota(order.rbegin(), order.rend(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&controls](size_t a, size_t b) {
    return controls[a].tab_value < controls[b].tab_value;
  });
  return order;
}

HWND LoadedControl(const LoadedWindow& window, size_t index) {
  return index < window.controls.size() ? window.controls[index] : nullptr;
}

}  // namespace

std::vector<HWND> FocusList(const LoadedWindow& window) {
  std::vector<HWND> list;
  for (size_t i : TabOrder(*window.definition)) {
    HWND hwnd = LoadedControl(window, i);
    if (hwnd != nullptr && window.definition->controls[i].tab_stop && IsWindowVisible(hwnd) &&
        IsWindowEnabled(hwnd))
      list.push_back(hwnd);
  }
  return list;
}

void StackInTabOrder(const LoadedWindow& window) {
  for (size_t i : TabOrder(*window.definition)) {
    if (HWND hwnd = LoadedControl(window, i)) {
      SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
}

}  // namespace app
