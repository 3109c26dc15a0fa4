// The in-memory backend of the tests.
#include "platform/backend/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/win32/user.h"

namespace platform {
namespace {

BackendEvent Event(EventKind kind, HWND window, int x = 0, int y = 0) {
  BackendEvent event;
  event.kind = kind;
  event.window = window;
  event.x = x;
  event.y = y;
  return event;
}

}  // namespace

// Also finds destroyed windows, since their records are kept; null means that no record was ever
// made for the handle.
const HeadlessBackend::NativeWindow* HeadlessBackend::Find(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

void HeadlessBackend::PressKey(HWND top, UINT vk, uint32_t modifiers) {
  BackendEvent down = Event(EventKind::kKeyDown, top);
  down.vk = vk;
  down.modifiers = modifiers;
  Inject(down);
  BackendEvent up = down;
  up.kind = EventKind::kKeyUp;
  Inject(up);
}

// Sends the whole string as a single text event, with no key events around it.
void HeadlessBackend::TypeText(HWND top, const std::string& text_utf8) {
  BackendEvent text = Event(EventKind::kText, top);
  text.text_utf8 = text_utf8;
  Inject(text);
}

void HeadlessBackend::Compose(HWND top, const std::string& text_utf8, int cursor) {
  BackendEvent update = Event(EventKind::kCompositionUpdate, top);
  update.text_utf8 = text_utf8;
  update.cursor = cursor;
  Inject(update);
}

// Plays the end of an input method's composition in order: the final text marked as composed, an
// update that empties the preedit text, then the end of the composition.
void HeadlessBackend::CommitComposition(HWND top, const std::string& text_utf8) {
  BackendEvent commit = Event(EventKind::kText, top);
  commit.text_utf8 = text_utf8;
  commit.composed = true;
  Inject(commit);
  Compose(top, "", 0);
  EndComposition(top);
}

void HeadlessBackend::EndComposition(HWND top) { Inject(Event(EventKind::kCompositionEnd, top)); }

// Looks the handle up without adding it, so a window that was never reset reads as 0.
int HeadlessBackend::input_method_resets(HWND top) const {
  auto it = input_method_resets_.find(top);
  return it == input_method_resets_.end() ? 0 : it->second;
}

// The pointer moves to the spot before the button goes down, as with a real mouse.
void HeadlessBackend::Click(HWND top, int x, int y) {
  MoveMouse(top, x, y);
  BackendEvent down = Event(EventKind::kMouseDown, top, x, y);
  down.button = 1;
  Inject(down);
  BackendEvent up = down;
  up.kind = EventKind::kMouseUp;
  Inject(up);
}

void HeadlessBackend::MoveMouse(HWND top, int x, int y) {
  Inject(Event(EventKind::kMouseMove, top, x, y));
}

void HeadlessBackend::Close(HWND top) { Inject(Event(EventKind::kClose, top)); }

void HeadlessBackend::ChangeDeviceScale(int device_scale) {
  // The new scale is stored before the events go out, so whoever handles them already reads the
  // new value.
  device_scale_ = device_scale;
  for (const auto& [hwnd, window] : windows_) {
    if (!window.destroyed) Inject(Event(EventKind::kScaleChanged, hwnd));
  }
}

void HeadlessBackend::MoveByWindowManager(HWND top, int x, int y) {
  // The recorded bounds change before the event is sent, so the two agree when the move is
  // handled.
  windows_[top].desc.MoveOuterTo(x, y);
  Inject(Event(EventKind::kMoved, top, x, y));
}

void HeadlessBackend::CreateNativeWindow(HWND hwnd, const NativeWindowDesc& desc) {
  NativeWindow& window = windows_[hwnd];
  // A handle may be used again after its window was destroyed. Clearing the record keeps the old
  // pixels, icons, present count and flags from showing up in the new window.
  window = {};
  window.desc = desc;
}

// The record stays, marked destroyed and hidden, so a test can still inspect its last state.
void HeadlessBackend::DestroyNativeWindow(HWND hwnd) {
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) {
    it->second.destroyed = true;
    it->second.visible = false;
  }
  if (active_ == hwnd) active_ = nullptr;
}

void HeadlessBackend::SetNativeTitle(HWND hwnd, const std::string& title_utf8) {
  // Indexing the map adds an empty record for an unknown handle; the other setters below do the
  // same.
  windows_[hwnd].desc.title_utf8 = title_utf8;
}

void HeadlessBackend::SetNativeBounds(HWND hwnd, const RECT& outer, const RECT& client) {
  windows_[hwnd].desc.outer = outer;
  windows_[hwnd].desc.client = client;
}

void HeadlessBackend::SetNativeVisible(HWND hwnd, bool visible) {
  windows_[hwnd].visible = visible;
}
void HeadlessBackend::SetNativeEnabled(HWND hwnd, bool enabled) {
  windows_[hwnd].enabled = enabled;
}
void HeadlessBackend::SetNativeLayered(HWND hwnd, bool layered) {
  windows_[hwnd].desc.layered = layered;
}

void HeadlessBackend::SetNativeIcons(HWND hwnd, const std::vector<IconImage>& icons) {
  windows_[hwnd].icons = icons;
}

// The dirty rectangle is ignored: the whole buffer replaces the stored picture each time.
void HeadlessBackend::PresentClient(HWND hwnd, const PixelBuffer& pixels, const RECT&) {
  windows_[hwnd].client = pixels;
}

void HeadlessBackend::PresentLayered(HWND hwnd, const PixelBuffer& pixels) {
  NativeWindow& window = windows_[hwnd];
  window.layered_picture = pixels;
  ++window.layered_presents;
  // The observer runs last, so it finds the picture and the count already updated.
  if (layered_observer_) layered_observer_(hwnd, pixels);
}

std::vector<BackendEvent> HeadlessBackend::PollEvents() {
  std::vector<BackendEvent> events(pending_.begin(), pending_.end());
  pending_.clear();
  return events;
}

// Waiting moves a simulated clock instead of sleeping. With the clock at 100, an action scripted
// for 150 and a deadline of 200, the first call jumps to 150 and runs the action; a second call
// with nothing else to do jumps to 200. Events already pending are returned at once, with the
// clock untouched.
std::vector<BackendEvent> HeadlessBackend::WaitForEvents(std::optional<int64_t> deadline_ms) {
  // A scripted action due before the deadline happens first, at its own time.
  if (pending_.empty() && !script_.empty() &&
      (!deadline_ms || script_.begin()->first <= *deadline_ms)) {
    auto next = script_.begin();
    // An overdue action runs now, without turning the clock back.
    if (next->first > now_ms_) now_ms_ = next->first;
    // The action is taken out of the script before it runs, so it can itself add actions or wait
    // again without being run twice.
    std::function<void()> action = std::move(next->second);
    script_.erase(next);
    action();
    return PollEvents();
  }
  if (pending_.empty()) {
    // A wake that came earlier ends the wait before the clock moves, possibly with no events.
    if (TakeWake()) return PollEvents();
    if (deadline_ms) {
      if (*deadline_ms > now_ms_) now_ms_ = *deadline_ms;
    } else if ((!idle_handler_ || !idle_handler_()) && !AwaitWake()) {
      std::fprintf(stderr, "headless backend: the program waits for input that will never come\n");
      std::abort();
    }
  }
  return PollEvents();
}

void HeadlessBackend::Wake() {
  std::lock_guard<std::mutex> lock(wake_mutex_);
  // The flag outlasts the notification, so a wake sent before anyone waits is not lost; several
  // such wakes merge into one.
  wake_pending_ = true;
  woken_.notify_all();
}

bool HeadlessBackend::TakeWake() {
  std::lock_guard<std::mutex> lock(wake_mutex_);
  return std::exchange(wake_pending_, false);
}

// Only another thread can still end such a wait (a worker that sets an event). One that does not
// come within the time means the program waits for nothing.
bool HeadlessBackend::AwaitWake() {
  std::unique_lock<std::mutex> lock(wake_mutex_);
  // The flag is checked before sleeping and after each wake-up, so an earlier wake returns at once
  // and a spurious one does not count. The result is false on a timeout.
  bool woken = woken_.wait_for(lock, kLongestRealWait, [this] { return wake_pending_; });
  wake_pending_ = false;
  return woken;
}

// The answer belongs to no window; the dialog's id is what ties it to its request.
void HeadlessBackend::FinishDialog(int id, bool ok, std::string path, int choice) {
  BackendEvent done = Event(EventKind::kDialogDone, nullptr);
  done.dialog_id = id;
  done.dialog_ok = ok;
  done.dialog_path = std::move(path);
  done.dialog_choice = choice;
  Inject(std::move(done));
}

int HeadlessBackend::OpenSaveDialog(const SaveDialogRequest& request) {
  save_dialogs_.push_back(request);
  int id = next_dialog_id_++;
  std::optional<std::string> answer;
  if (!save_answers_.empty()) {
    answer = save_answers_.front();
    save_answers_.pop_front();
  }
  // The answer is injected before the caller has the id, so the caller must record the id before
  // it handles the event. With no answer lined up the dialog counts as cancelled.
  FinishDialog(id, answer.has_value(), answer.value_or(""));
  return id;
}

int HeadlessBackend::OpenMessageBox(const MessageBoxRequest& request) {
  message_boxes_.push_back(request);
  // Records whether every living window was disabled when the box opened; with no living window
  // this is true.
  bool all_disabled = true;
  for (const auto& [hwnd, window] : windows_)
    all_disabled = all_disabled && (window.destroyed || !window.enabled);
  boxes_found_windows_disabled_.push_back(all_disabled);
  int id = next_dialog_id_++;
  FinishDialog(id, true, "");
  return id;
}

int HeadlessBackend::OpenPopupMenu(const PopupMenuRequest& request) {
  popup_menus_.push_back(request);
  int choice = 0;
  if (!menu_answers_.empty()) {
    choice = menu_answers_.front();
    menu_answers_.pop_front();
  }
  // As for a person, a greyed or missing command cannot be chosen.
  auto offered = [choice](const MenuItem& item) { return item.id == choice && item.enabled; };
  // If the scripted answer is 7 but item 7 is greyed, the choice falls back to 0, and the menu
  // reports a dismissal with ok false.
  if (std::none_of(request.items.begin(), request.items.end(), offered)) choice = 0;
  int id = next_dialog_id_++;
  FinishDialog(id, choice != 0, "", choice);
  return id;
}

// Picks the picture by the window's present layered state. A destroyed window still gives its last
// pixels, and an unknown handle gives an empty buffer.
PixelBuffer WindowPixels(const HeadlessBackend& backend, HWND hwnd) {
  const HeadlessBackend::NativeWindow* window = backend.Find(hwnd);
  if (window == nullptr) return {};
  return window->desc.layered ? window->layered_picture : window->client;
}

}  // namespace platform
