// The tables of top-level windows and control objects.
#include "platform/backend/gtk/accessible_registry.h"

#include <map>
#include <set>

#include "platform/backend/accessibility.h"
#include "platform/backend/gtk/control_accessible.h"

namespace platform::gtk {
namespace {

// Maps window handles to ATK objects through tables held in function-local statics. AccessibleOf
// tries the registered top-level windows first, then the control objects already made, and only
// then makes one. Making a control asks AccessibleOf for its parent, so the two call each other up
// the tree until they meet a registered top-level window. Forgetting a control or its window ends
// in LetGo, which gives up the table's reference.
struct ControlEntry {
  HWND top;
  AtkObject* object;  // one reference held
};

// The GTK backend's own tables, not the layer's: they hold GTK widgets and ATK objects, which
// live and go with the backend's windows rather than with a layer state.
std::map<HWND, GtkWidget*>& TopLevels() {
  static std::map<HWND, GtkWidget*> windows;
  return windows;
}

std::set<HWND>& Watched() {
  static std::set<HWND> watched;
  return watched;
}

std::map<HWND, ControlEntry>& Controls() {
  static std::map<HWND, ControlEntry> controls;
  return controls;
}

// `gone` is set before the signal so that a listener asking the object about itself already gets
// defunct answers. The unref comes last because it may free the object.
void LetGo(AtkObject* object) {
  KestruneControlAccessible* control = AsControl(object);
  control->memory->gone = true;
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

AtkObject* MakeControl(HWND hwnd) {
  std::optional<AccessibleInfo> info = DescribeAccessible(hwnd);
  if (!info) return nullptr;
  AtkObject* parent = AccessibleOf(info->parent);
  if (parent == nullptr) return nullptr;
  AtkObject* object = NewControlAccessible(hwnd, info->role, parent);
  // The table takes over the reference that creation returned, so callers of AccessibleOf only
  // borrow the pointer.
  Controls()[hwnd] = {info->top, object};
  return object;
}

}  // namespace

void RegisterTopLevel(HWND top, GtkWidget* window) { TopLevels()[top] = window; }

void ForgetTopLevel(HWND top) {
  TopLevels().erase(top);
  Watched().erase(top);
  for (auto it = Controls().begin(); it != Controls().end();) {
    if (it->second.top != top) {
      ++it;
      continue;
    }
    LetGo(it->second.object);
    it = Controls().erase(it);
  }
}

void NoteWindowAccessible(HWND top) { Watched().insert(top); }
bool IsWatched(HWND top) { return Watched().count(top) != 0; }

AtkObject* AccessibleOf(HWND hwnd) {
  auto top = TopLevels().find(hwnd);
  if (top != TopLevels().end()) return gtk_widget_get_accessible(top->second);
  if (AtkObject* existing = ExistingAccessible(hwnd)) return existing;
  return MakeControl(hwnd);
}

AtkObject* RefChildOf(HWND parent, int index) {
  std::vector<HWND> children = AccessibleChildren(parent);
  if (index < 0 || static_cast<size_t>(index) >= children.size()) return nullptr;
  AtkObject* child = AccessibleOf(children[static_cast<size_t>(index)]);
  // AccessibleOf lends its pointer, while ATK's ref_child hands the caller a reference of its own,
  // hence the extra ref.
  return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

AtkObject* ExistingAccessible(HWND hwnd) {
  auto it = Controls().find(hwnd);
  return it == Controls().end() ? nullptr : it->second.object;
}

void ForgetControl(HWND hwnd) {
  auto it = Controls().find(hwnd);
  if (it == Controls().end()) return;
  AtkObject* object = it->second.object;
  // The entry leaves the table before the defunct signal goes out, so a lookup made during the
  // signal can't find the dying object. The pointer is copied first because erasing destroys the
  // entry.
  Controls().erase(it);
  LetGo(object);
}

// The pointers are borrowed from the table: a caller that keeps one past ForgetControl or
// ForgetTopLevel needs its own reference.
std::vector<AtkObject*> ControlsOf(HWND top) {
  std::vector<AtkObject*> objects;
  for (const auto& [hwnd, entry] : Controls()) {
    if (entry.top == top) objects.push_back(entry.object);
  }
  return objects;
}

}  // namespace platform::gtk
