// From the layer's AccessibleChanges to ATK signals: children added and removed, states, names,
// descriptions, and an edit box's text and caret, each told only when it really changed.
#include "platform/backend/gtk/accessible_events.h"

#include "base/code_page.h"
#include "base/unicode.h"
#include "platform/backend/accessibility.h"
#include "platform/backend/gtk/accessible_registry.h"
#include "platform/backend/gtk/accessible_states.h"
#include "platform/backend/gtk/control_accessible.h"
#include "platform/backend/gtk/text_offsets.h"

namespace platform::gtk {
namespace {

// The control that assistive technology was last told has the focus.
HWND& Focused() {
  // One value serves all top-level windows, so when the focus passes to another window the control
  // that had it is still found and refreshed. It is null at first, and again once a top-level
  // window itself takes the focus.
  static HWND focused = nullptr;
  return focused;
}

// Gives the child's place among the visible children in Z order, top first, or -1 when it is not
// one of them.
gint IndexIn(HWND parent, HWND child) {
  std::vector<HWND> children = AccessibleChildren(parent);
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == child) return static_cast<gint>(i);
  }
  return -1;
}

void ChildAdded(HWND hwnd) {
  std::optional<AccessibleInfo> info = DescribeAccessible(hwnd);
  // A child created without WS_VISIBLE is not announced here; the later kShown comes through this
  // same path and announces it.
  if (!info || !info->states.visible) return;
  AtkObject* parent = AccessibleOf(info->parent);
  AtkObject* child = AccessibleOf(hwnd);
  if (parent != nullptr && child != nullptr) {
    g_signal_emit_by_name(parent, "children-changed::add", IndexIn(info->parent, hwnd), child);
  }
}

// Withdraws a child only if it already has an accessible object. The signal carries the child
// itself with index -1, as AccessibleChildren leaves hidden windows out.
void ChildRemoved(HWND hwnd, bool destroyed) {
  AtkObject* child = ExistingAccessible(hwnd);
  if (child == nullptr) return;
  AtkObject* parent = atk_object_get_parent(child);
  RefreshStates(child);
  if (parent != nullptr) g_signal_emit_by_name(parent, "children-changed::remove", -1, child);
  // This must stay last, since the signal above still hands out the child. A control that was only
  // hidden is kept.
  if (destroyed) ForgetControl(hwnd);
}

void FocusMoved(HWND top, HWND hwnd) {
  HWND previous = Focused();
  // The old control is refreshed before the new one, so the loss of focus is told before the gain.
  // When the window itself takes the focus, only the loss is told.
  Focused() = hwnd == top ? nullptr : hwnd;
  if (AtkObject* old = ExistingAccessible(previous)) RefreshStates(old);
  if (Focused() == nullptr) return;
  if (AtkObject* now = AccessibleOf(hwnd)) RefreshStates(now);
}

void NameChanged(AtkObject* object) {
  std::optional<AccessibleInfo> info = InfoOf(object);
  std::string& told = AsControl(object)->memory->name;
  if (!info || info->name_utf8 == told) return;
  // Remembered before the notification, so a nested call for the same name finds nothing new to
  // tell.
  told = info->name_utf8;
  g_object_notify(G_OBJECT(object), "accessible-name");
}

// A label's new text renames the control it names as well.
void Renamed(HWND hwnd) {
  AtkObject* object = ExistingAccessible(hwnd);
  if (object == nullptr) return;
  NameChanged(object);
  if (std::optional<AccessibleInfo> info = InfoOf(object); info && info->label_for != nullptr) {
    if (AtkObject* named = ExistingAccessible(info->label_for)) NameChanged(named);
  }
}

// The one run of characters that differs between the old text and the new is removed and then
// inserted, as an edit box's own accessible tells it.
void TextChanged(AtkObject* object) {
  std::optional<AccessibleText> text = AccessibleTextOf(AsControl(object)->hwnd);
  if (!text) return;
  // A copy is needed: `removed` below is a view into it, and the remembered text is overwritten
  // before the signals go out.
  std::u16string old = AsControl(object)->memory->text;
  const std::u16string& now = text->text;
  size_t prefix = 0;
  while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
  size_t suffix = 0;
  // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix is 2, which leaves no
  // old text for a suffix, so a single "a" is inserted at 2.
  while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
         old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  // Never split a surrogate pair at either end of the run.
  auto trail = [](std::u16string_view s, size_t i) {
    // If D83D DE00 becomes D83D DE01, the prefix of 1 falls back to 0 and the whole pair is
    // replaced. For the suffix, checking the old text is enough, since both texts share its first
    // unit.
    return i < s.size() && base::IsLowSurrogate(s[i]);
  };
  while (prefix > 0 && (trail(now, prefix) || trail(old, prefix))) --prefix;
  while (suffix > 0 && trail(old, old.size() - suffix)) --suffix;
  std::u16string_view removed =
      std::u16string_view(old).substr(prefix, old.size() - prefix - suffix);
  std::u16string_view inserted =
      std::u16string_view(now).substr(prefix, now.size() - prefix - suffix);
  AsControl(object)->memory->text = now;
  // The prefix is the same in both texts, so one offset serves both signals. ATK counts
  // characters, not UTF-16 units: after one surrogate pair, prefix 2 is offset 1.
  gint at = CharOffset(now, prefix);
  if (!removed.empty()) {
    g_signal_emit_by_name(object, "text-remove", at, CharCount(removed),
                          base::Utf16ToUtf8(removed).c_str());
  }
  if (!inserted.empty()) {
    g_signal_emit_by_name(object, "text-insert", at, CharCount(inserted),
                          base::Utf16ToUtf8(inserted).c_str());
  }
}

void CaretMoved(AtkObject* object) {
  std::optional<AccessibleText> text = AccessibleTextOf(AsControl(object)->hwnd);
  if (!text) return;
  ControlMemory& told = *AsControl(object)->memory;
  // An empty selection is no selection, wherever the caret is.
  bool was_selected = told.selection_end > told.selection_start;
  bool selected = text->selection_end > text->selection_start;
  // A bare caret going from 3 to 5 moves an empty selection and is not told as a selection change;
  // 2 to 5 collapsing to 5 is.
  bool selection = (was_selected || selected) && (text->selection_start != told.selection_start ||
                                                  text->selection_end != told.selection_end);
  bool caret = text->caret != told.caret;
  told.caret = text->caret;
  told.selection_start = text->selection_start;
  told.selection_end = text->selection_end;
  if (caret) g_signal_emit_by_name(object, "text-caret-moved", CharOffset(text->text, text->caret));
  if (selection) g_signal_emit_by_name(object, "text-selection-changed");
}

// The window itself changed: the states of every control inside may follow it.
void WindowChanged(HWND top, AccessibleChange change) {
  // Passing the window as its own control clears the remembered focus.
  if (change == AccessibleChange::kFocused) FocusMoved(top, top);
  if (change == AccessibleChange::kName)
    g_object_notify(G_OBJECT(AccessibleOf(top)), "accessible-name");
  for (AtkObject* control : ControlsOf(top)) RefreshStates(control);
}

void ControlChanged(HWND top, HWND hwnd, AccessibleChange change) {
  // Looked up before the change is handled, so null means that the control had no accessible
  // object when the event came.
  AtkObject* object = ExistingAccessible(hwnd);
  switch (change) {
    case AccessibleChange::kCreated:
    case AccessibleChange::kShown:
      ChildAdded(hwnd);
      if (object != nullptr) RefreshStates(object);
      break;
    case AccessibleChange::kHidden:
    case AccessibleChange::kDestroyed:
      ChildRemoved(hwnd, change == AccessibleChange::kDestroyed);
      break;
    case AccessibleChange::kFocused:
      FocusMoved(top, hwnd);
      break;
    case AccessibleChange::kState:
      if (object != nullptr) RefreshStates(object);
      break;
    case AccessibleChange::kName:
      Renamed(hwnd);
      break;
    case AccessibleChange::kDescription:
      if (object != nullptr) g_object_notify(G_OBJECT(object), "accessible-description");
      break;
    case AccessibleChange::kText:
      if (object != nullptr) TextChanged(object);
      break;
    case AccessibleChange::kCaret:
      if (object != nullptr) CaretMoved(object);
      break;
  }
}

}  // namespace

void ReportAccessibleChange(HWND top, HWND hwnd, AccessibleChange change) {
  // For an unwatched window nothing is sent, and the remembered focus, names, text and carets stay
  // as they were.
  if (!IsWatched(top)) return;
  if (hwnd == top) {
    WindowChanged(top, change);
  } else {
    ControlChanged(top, hwnd, change);
  }
}

}  // namespace platform::gtk
