// States from the layer's AccessibleStates, and their changes as state-change signals.
#include "platform/backend/gtk/accessible_states.h"

#include <utility>
#include <vector>

#include "platform/backend/gtk/control_accessible.h"

namespace platform::gtk {
namespace {

// Turns the layer's state flags into ATK state pairs in a fixed order, which lets AddStates fill a
// set and RefreshStates compare two lists position by position. The states last told live in the
// control's memory: RememberStates sets that baseline silently, and RefreshStates signals the
// differences and moves it on.
std::vector<std::pair<AtkStateType, bool>> StateList(const AccessibleStates& states) {
  return {{ATK_STATE_ENABLED, states.enabled},     {ATK_STATE_SENSITIVE, states.enabled},
          {ATK_STATE_FOCUSABLE, states.focusable}, {ATK_STATE_FOCUSED, states.focused},
          {ATK_STATE_VISIBLE, states.visible},     {ATK_STATE_SHOWING, states.showing},
          {ATK_STATE_EDITABLE, states.editable}};
}

}  // namespace

void AddStates(AtkStateSet* set, const AccessibleStates& states, AccessibleRole role) {
  for (auto [type, on] : StateList(states)) {
    if (on) atk_state_set_add_state(set, type);
  }
  // This state follows from the role, not from a flag, so it stays out of StateList and
  // RefreshStates never signals it.
  if (role == AccessibleRole::kEntry) atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
}

void RememberStates(AtkObject* control) {
  if (std::optional<AccessibleInfo> info = InfoOf(control))
    AsControl(control)->memory->states = info->states;
}

void RefreshStates(AtkObject* control) {
  std::optional<AccessibleInfo> info = InfoOf(control);
  if (!info) return;
  AccessibleStates& told = AsControl(control)->memory->states;
  // `told` refers to the stored states, so the old list must be built before they are overwritten
  // below. If `enabled` went from true to false, the lists differ in two places and both ENABLED
  // and SENSITIVE are signalled as off.
  std::vector<std::pair<AtkStateType, bool>> before = StateList(told);
  std::vector<std::pair<AtkStateType, bool>> now = StateList(info->states);
  told = info->states;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i].second != before[i].second)
      atk_object_notify_state_change(control, now[i].first, now[i].second);
  }
}

}  // namespace platform::gtk
