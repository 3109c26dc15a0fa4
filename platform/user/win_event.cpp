// NotifyWinEvent: events for assistive technology, handed to the backend as AccessibleChanges.
#include "platform/user/user_internal.h"

namespace platform {
namespace {

// Turns a Windows accessibility event into one of the backend's own kinds of change and passes it
// on. NotifyWinEvent drops events that concern a child element, have no top-level window or find
// no backend, then asks ChangeOf for the matching kind; an empty answer ends the event without a
// report. The backend gets both the top-level handle and the window that the event names.
std::optional<AccessibleChange> ChangeOf(DWORD event, LONG id_object) {
  if (event == EVENT_OBJECT_LOCATIONCHANGE) {
    // Only the caret's moves are told; windows' places are read when asked.
    return id_object == OBJID_CARET ? std::optional(AccessibleChange::kCaret) : std::nullopt;
  }
  if (id_object != OBJID_CLIENT && id_object != OBJID_WINDOW) return std::nullopt;
  switch (event) {
    case EVENT_OBJECT_CREATE:
      return AccessibleChange::kCreated;
    case EVENT_OBJECT_DESTROY:
      return AccessibleChange::kDestroyed;
    case EVENT_OBJECT_SHOW:
      return AccessibleChange::kShown;
    case EVENT_OBJECT_HIDE:
      return AccessibleChange::kHidden;
    case EVENT_OBJECT_FOCUS:
      return AccessibleChange::kFocused;
    case EVENT_OBJECT_STATECHANGE:
      return AccessibleChange::kState;
    case EVENT_OBJECT_NAMECHANGE:
      return AccessibleChange::kName;
    case EVENT_OBJECT_DESCRIPTIONCHANGE:
      return AccessibleChange::kDescription;
    case EVENT_OBJECT_VALUECHANGE:
      return AccessibleChange::kText;
    default:
      return std::nullopt;
  }
}

}  // namespace
}  // namespace platform

void NotifyWinEvent(DWORD event, HWND hwnd, LONG id_object, LONG id_child) {
  platform::Window* top = platform::TopLevelOf(hwnd);
  // A window that TopLevelOf no longer finds is not reported, so EVENT_OBJECT_DESTROY has to be
  // raised while its record can still be looked up.
  if (top == nullptr || id_child != CHILDID_SELF || !platform::HasBackend()) return;
  if (std::optional<platform::AccessibleChange> change = platform::ChangeOf(event, id_object)) {
    platform::CurrentBackend().AccessibleChanged(top->handle, hwnd, *change);
  }
}
