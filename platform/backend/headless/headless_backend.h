// A backend without a display, for tests: windows and their pixels live in memory, time is a
// clock that only moves when the program waits (it jumps to the next timer), input is injected,
// and the save dialog and message box answer from a script.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/backend/backend.h"

namespace platform {

class HeadlessBackend : public Backend {
 public:
  struct NativeWindow {
    NativeWindowDesc desc;
    bool visible = false;
    bool enabled = true;
    std::vector<IconImage> icons;
    PixelBuffer client;           // last pixels of a normal window
    PixelBuffer layered_picture;  // last picture of a layered window
    int layered_presents = 0;     // how many pictures a layered window was given
    bool destroyed = false;
  };

  // `device_scale`: device pixels per pixel of the layer, as on a screen of that density.
  explicit HeadlessBackend(SIZE screen = {1920, 1080}, int device_scale = 1)
      : screen_(screen), device_scale_(device_scale) {}

  // Input, in the coordinates the GTK backend reports: a top-level's client area (the whole
  // window for layered windows).
  void Inject(BackendEvent event) { pending_.push_back(std::move(event)); }
  void PressKey(HWND top, UINT vk, uint32_t modifiers = 0);
  void TypeText(HWND top, const std::string& text_utf8);
  // An input method at work: its composition string changes (cursor in characters), it commits
  // the text it composed, or it ends the composition.
  void Compose(HWND top, const std::string& text_utf8, int cursor);
  void CommitComposition(HWND top, const std::string& text_utf8);
  void EndComposition(HWND top);
  void Click(HWND top, int x, int y);
  void MoveMouse(HWND top, int x, int y);
  void Close(HWND top);
  // The screen's density changes while the program runs: every native window is told.
  void ChangeDeviceScale(int device_scale);
  // The window manager moves a top-level window: its outer rectangle's top-left goes to x, y.
  void MoveByWindowManager(HWND top, int x, int y);

  // Clock.
  void AdvanceClock(int64_t ms) { now_ms_ += ms; }
  // Runs an action when the program's wait reaches that time on the clock (it may inject input
  // or close windows): a script of what a person does while the program runs.
  void At(int64_t time_ms, std::function<void()> action) {
    script_.emplace(time_ms, std::move(action));
  }
  void After(int64_t delay_ms, std::function<void()> action) {
    At(now_ms_ + delay_ms, std::move(action));
  }
  // Called when the program waits with no timer and no input: it may inject input and returns
  // false when nothing more will ever happen (the wait then aborts, which fails the test).
  void SetIdleHandler(std::function<bool()> handler) { idle_handler_ = std::move(handler); }

  // Dialog answers: each save dialog takes the next scripted path (UTF-8) or, with none left or
  // an empty optional, is cancelled; message boxes are answered OK at once.
  void ScriptSaveDialog(std::optional<std::string> path_utf8) {
    save_answers_.push_back(std::move(path_utf8));
  }
  const std::vector<SaveDialogRequest>& save_dialogs() const { return save_dialogs_; }
  const std::vector<MessageBoxRequest>& message_boxes() const { return message_boxes_; }
  // Each context menu chooses the next scripted command id; with none left it is dismissed.
  void ScriptPopupMenu(int choice) { menu_answers_.push_back(choice); }
  const std::vector<PopupMenuRequest>& popup_menus() const { return popup_menus_; }
  // For each message box: whether every native window was disabled while it was open.
  const std::vector<bool>& boxes_found_windows_disabled() const {
    return boxes_found_windows_disabled_;
  }

  const NativeWindow* Find(HWND hwnd) const;
  const std::map<HWND, NativeWindow>& windows() const { return windows_; }
  HWND active() const { return active_; }
  // Called for every layered picture, in order (tests watch the splash frames arrive).
  void SetLayeredObserver(std::function<void(HWND, const PixelBuffer&)> observer) {
    layered_observer_ = std::move(observer);
  }

  // What the layer told the input method: the last text-cursor rectangle of each window (client
  // coordinates), and how many resets each window asked for.
  const std::map<HWND, RECT>& text_cursor_rects() const { return text_cursor_rects_; }
  int input_method_resets(HWND top) const;

  // What the layer told assistive technology, in order.
  struct AccessibleNote {
    HWND top;
    HWND hwnd;
    AccessibleChange change;
    bool operator==(const AccessibleNote&) const = default;
  };
  const std::vector<AccessibleNote>& accessible_changes() const { return accessible_changes_; }
  void ForgetAccessibleChanges() { accessible_changes_.clear(); }

  // Backend.
  SIZE ScreenSize() override { return screen_; }
  int DeviceScale() override { return device_scale_; }
  int64_t NowMs() override { return now_ms_; }
  void CreateNativeWindow(HWND hwnd, const NativeWindowDesc& desc) override;
  void DestroyNativeWindow(HWND hwnd) override;
  void SetNativeTitle(HWND hwnd, const std::string& title_utf8) override;
  void SetNativeBounds(HWND hwnd, const RECT& outer, const RECT& client) override;
  void SetNativeVisible(HWND hwnd, bool visible) override;
  void SetNativeEnabled(HWND hwnd, bool enabled) override;
  void SetNativeLayered(HWND hwnd, bool layered) override;
  void SetNativeIcons(HWND hwnd, const std::vector<IconImage>& icons) override;
  void ActivateNative(HWND hwnd) override { active_ = hwnd; }
  void PresentClient(HWND hwnd, const PixelBuffer& pixels, const RECT& dirty) override;
  void PresentLayered(HWND hwnd, const PixelBuffer& pixels) override;
  std::vector<BackendEvent> WaitForEvents(std::optional<int64_t> deadline_ms) override;
  std::vector<BackendEvent> PollEvents() override;
  // From any thread. A wait with nothing else to happen blocks for it in real time.
  void Wake() override;
  int OpenSaveDialog(const SaveDialogRequest& request) override;
  int OpenMessageBox(const MessageBoxRequest& request) override;
  int OpenPopupMenu(const PopupMenuRequest& request) override;
  void SetTextCursorRect(HWND hwnd, const RECT& cursor) override {
    text_cursor_rects_[hwnd] = cursor;
  }
  void ResetInputMethod(HWND hwnd) override { ++input_method_resets_[hwnd]; }
  CaretBlink CaretBlinking() override { return caret_blink_; }
  // A desktop theme: these system colours replace the classic ones until changed again (a
  // kSettingsChanged event tells the layer, as a theme change while the program runs does).
  void SetSystemColours(std::map<int, COLORREF> colours) { system_colours_ = std::move(colours); }
  std::optional<COLORREF> SystemColour(int index) override {
    auto it = system_colours_.find(index);
    if (it == system_colours_.end()) return std::nullopt;
    return it->second;
  }
  void SetCaretBlinking(CaretBlink blink) { caret_blink_ = blink; }
  void SetPointerShape(PointerShape shape) override { pointer_shapes_.push_back(shape); }
  // Every pointer shape the layer asked for, in order.
  const std::vector<PointerShape>& pointer_shapes() const { return pointer_shapes_; }
  void AccessibleChanged(HWND top, HWND hwnd, AccessibleChange change) override {
    accessible_changes_.push_back({top, hwnd, change});
  }
  void SetClipboardText(const std::string& text_utf8) override { clipboard_ = text_utf8; }
  std::optional<std::string> GetClipboardText() override { return clipboard_; }
  void SetPrimarySelectionText(const std::string& text_utf8) override { primary_ = text_utf8; }
  std::optional<std::string> GetPrimarySelectionText() override { return primary_; }

 private:
  static constexpr std::chrono::seconds kLongestRealWait{60};

  void FinishDialog(int id, bool ok, std::string path, int choice = 0);
  bool TakeWake();
  bool AwaitWake();

  SIZE screen_;
  int device_scale_;
  int64_t now_ms_ = 1000;
  std::deque<BackendEvent> pending_;
  std::multimap<int64_t, std::function<void()>> script_;
  std::map<HWND, NativeWindow> windows_;
  HWND active_ = nullptr;
  std::function<bool()> idle_handler_;
  std::function<void(HWND, const PixelBuffer&)> layered_observer_;
  std::deque<std::optional<std::string>> save_answers_;
  std::vector<SaveDialogRequest> save_dialogs_;
  std::map<int, COLORREF> system_colours_;
  std::vector<MessageBoxRequest> message_boxes_;
  std::deque<int> menu_answers_;
  std::vector<PopupMenuRequest> popup_menus_;
  std::vector<bool> boxes_found_windows_disabled_;
  std::optional<std::string> clipboard_;
  std::optional<std::string> primary_;
  CaretBlink caret_blink_;
  std::vector<PointerShape> pointer_shapes_;
  std::mutex wake_mutex_;
  std::condition_variable woken_;
  bool wake_pending_ = false;
  std::map<HWND, RECT> text_cursor_rects_;
  std::map<HWND, int> input_method_resets_;
  std::vector<AccessibleNote> accessible_changes_;
  int next_dialog_id_ = 1;
};

// The pixels a person would see of a top-level window: its client pixels, or its layered
// picture. Empty for an unknown window.
PixelBuffer WindowPixels(const HeadlessBackend& backend, HWND hwnd);

// Writes pixels (premultiplied ARGB32) as an RGBA PNG with straight alpha.
bool WritePng(const PixelBuffer& pixels, const std::string& path);

}  // namespace platform
