// The seam between the platform layer and a native window system. The layer owns every window,
// its geometry, its children and its painting; a backend maps top-level windows to native ones,
// shows their pixels, turns native input into BackendEvents, waits with a deadline, and runs the
// two modal dialogs (whose nested message loop is the layer's, so timers keep firing).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace platform {

// Premultiplied ARGB32 in native byte order (Cairo's CAIRO_FORMAT_ARGB32), rows top-down.
// `width` and `height` are in the layer's pixels; each holds scale x scale device pixels (a
// screen at twice the density draws text and lines with twice the detail), so the rows hold
// width * scale device pixels, stride = width * scale * 4.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  int scale = 1;
  std::vector<uint32_t> pixels;
  void Resize(int w, int h, int device_scale = 1) {
    width = w;
    height = h;
    scale = device_scale;
    pixels.assign(static_cast<size_t>(w) * h * device_scale * device_scale, 0);
  }
  int device_width() const { return width * scale; }
  int device_height() const { return height * scale; }
  // The device pixel at the top-left of the layer's pixel (x, y).
  uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * scale * device_width() + static_cast<size_t>(x) * scale];
  }
};

// One icon picture (straight ARGB32, top-down).
struct IconImage {
  int size = 0;
  std::vector<uint32_t> argb;
};

// What a backend needs to make a native top-level window. Rectangles are in screen coordinates;
// the outer rectangle includes the layer's own frame metrics, the client rectangle is what the
// layer paints.
struct NativeWindowDesc {
  std::string title_utf8;
  RECT outer{};
  RECT client{};
  bool layered = false;  // undecorated, per-pixel alpha, shown through PresentLayered
  bool caption = false;  // title bar with a close box
  bool minimize_box = false;
  bool maximize_box = false;
  bool resizable = false;
  bool taskbar = true;

  // Moves both rectangles so that the outer one's top-left corner is at x, y.
  void MoveOuterTo(LONG x, LONG y) {
    const LONG dx = x - outer.left, dy = y - outer.top;
    for (RECT* rect : {&outer, &client}) {
      *rect = {rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    }
  }
};

enum class EventKind {
  kKeyDown,  // vk, repeat
  kKeyUp,    // vk
  kText,     // text_utf8: typed or committed text; composed: it ends an input-method composition
  kCompositionUpdate,  // text_utf8: the input method's composition string (empty: none shown),
                       // cursor: the cursor's place in it, in characters
  kCompositionEnd,     // the input method ended its composition (committed or cancelled)
  kMouseDown,     // button (1 left, 2 middle, 3 right), x, y in the top-level's client coordinates
  kMouseUp,       // button, x, y
  kMouseMove,     // x, y
  kMouseLeave,    // the pointer left the native window
  kFocusIn,       // the native window became the active one
  kFocusOut,      // the native window stopped being the active one
  kClose,         // the user asked to close the window (close box)
  kExpose,        // the native window needs its pixels again
  kScaleChanged,  // the native window's screen density changed (DeviceScale() tells the new one)
  kMoved,         // someone else (the window manager, the person) moved the top-level: x, y is
                  // where its outer rectangle's top-left corner now stands on the screen
  kDialogDone,    // dialog_id finished; dialog_ok and dialog_path say how
  kTextDrop,      // text_utf8 was dragged from elsewhere and dropped at x, y (client coordinates)
  kSettingsChanged,  // the desktop's theme or font changed: SystemColour() may answer anew
};

// How the desktop blinks a text caret.
struct CaretBlink {
  int half_period_ms = 530;  // shown, then hidden, this long each; 0: it never blinks
  int stop_after_ms = 0;     // it stays shown once this long passed without input; 0: never
  bool operator==(const CaretBlink&) const = default;
};

// The pointer's standard shapes.
enum class PointerShape { kArrow, kIBeam, kWait, kHand, kWorkingInBackground };

// Modifier bits that accompany keyboard and mouse events.
enum : uint32_t { kModShift = 1, kModControl = 2, kModAlt = 4 };

struct BackendEvent {
  EventKind kind{};
  HWND window = nullptr;  // the top-level window the event belongs to (none for kDialogDone)
  UINT vk = 0;
  bool repeat = false;
  uint32_t modifiers = 0;
  std::string text_utf8;
  int cursor = 0;
  bool composed = false;
  int button = 0;
  int x = 0;
  int y = 0;
  int dialog_id = 0;
  bool dialog_ok = false;
  std::string dialog_path;  // UTF-8 path the user confirmed in a save dialog
  int dialog_choice = 0;    // the command chosen in a context menu (0: none)
};

struct SaveDialogRequest {
  HWND owner = nullptr;
  std::string title_utf8;                                         // empty: the backend's default
  std::vector<std::pair<std::string, std::string>> filters_utf8;  // label, pattern ("*.jpg")
  int filter_index = 1;                                           // 1-based
  std::string initial_path_utf8;                                  // pre-fills folder and name
  std::string initial_dir_utf8;
  std::string default_ext_utf8;  // without the dot, "jpg"
  bool overwrite_prompt = false;
  bool path_must_exist = false;
};

// What changed about a window or control that assistive technology shows; the backend reads the
// new state through accessibility.h.
enum class AccessibleChange {
  kCreated,    // a child window was made
  kDestroyed,  // a child window is going (its handle still resolves while this is told)
  kShown,
  kHidden,
  kFocused,      // it took the keyboard focus
  kState,        // enabled or disabled (a top-level window: its controls too)
  kName,         // its text, or its annotated name
  kDescription,  // its annotated description
  kText,         // an edit box's text
  kCaret,        // an edit box's caret or selection
};

// One line of a context menu: a command (id above 0; "&" marks its access key, "&&" is a plain
// "&") or, with id 0, a separator.
struct MenuItem {
  int id = 0;
  std::string label_utf8;
  bool enabled = true;
};

// A context menu whose top-left corner is at `at`, in the client coordinates of the top-level
// window `owner`.
struct PopupMenuRequest {
  HWND owner = nullptr;
  POINT at{};
  std::vector<MenuItem> items;
};

struct MessageBoxRequest {
  HWND owner = nullptr;
  std::string text_utf8;
  std::string caption_utf8;
  UINT style = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Screen size of the primary monitor in pixels.
  virtual SIZE ScreenSize() = 0;
  // Device pixels per pixel of the layer along each axis (2 on a screen of twice the density).
  virtual int DeviceScale() { return 1; }
  // Milliseconds on a monotonic clock; the headless backend's clock is advanced by tests.
  virtual int64_t NowMs() = 0;

  virtual void CreateNativeWindow(HWND hwnd, const NativeWindowDesc& desc) = 0;
  virtual void DestroyNativeWindow(HWND hwnd) = 0;
  virtual void SetNativeTitle(HWND hwnd, const std::string& title_utf8) = 0;
  virtual void SetNativeBounds(HWND hwnd, const RECT& outer, const RECT& client) = 0;
  virtual void SetNativeVisible(HWND hwnd, bool visible) = 0;
  virtual void SetNativeEnabled(HWND hwnd, bool enabled) = 0;
  virtual void SetNativeLayered(HWND hwnd, bool layered) = 0;
  virtual void SetNativeIcons(HWND hwnd, const std::vector<IconImage>& icons) = 0;
  // Brings the window to the front and gives it the keyboard focus.
  virtual void ActivateNative(HWND hwnd) = 0;

  // The client pixels of a normal window (the rectangle `dirty` changed).
  virtual void PresentClient(HWND hwnd, const PixelBuffer& pixels, const RECT& dirty) = 0;
  // The whole picture of a layered window, with its per-pixel alpha.
  virtual void PresentLayered(HWND hwnd, const PixelBuffer& pixels) = 0;

  // Blocks until at least one event is pending or the deadline (NowMs() value) passes;
  // no deadline waits for events only. Returns the pending events, possibly none.
  virtual std::vector<BackendEvent> WaitForEvents(std::optional<int64_t> deadline_ms) = 0;
  // Returns the events already pending without blocking.
  virtual std::vector<BackendEvent> PollEvents() = 0;
  // Wakes a WaitForEvents that blocks: a message was posted, or a worker thread set an event
  // that the user-interface thread waits for. Callable from any thread.
  virtual void Wake() = 0;

  // Dialogs: started here, finished by a kDialogDone event with the returned id.
  virtual int OpenSaveDialog(const SaveDialogRequest& request) = 0;
  virtual int OpenMessageBox(const MessageBoxRequest& request) = 0;
  // A context menu, dismissed by a choice, a click elsewhere or Esc; its kDialogDone carries the
  // chosen command in dialog_choice.
  virtual int OpenPopupMenu(const PopupMenuRequest& request) = 0;

  // The input method of a top-level window: where the text cursor is (client coordinates of the
  // top-level window), so that a candidate window opens beside it; and a reset that drops any
  // composition (the focus moved, or a click landed in the text).
  virtual void SetTextCursorRect(HWND hwnd, const RECT& cursor) = 0;
  virtual void ResetInputMethod(HWND hwnd) = 0;

  // The desktop's caret blinking, as it is set now (a person may change it while we run).
  virtual CaretBlink CaretBlinking() { return {}; }
  // The desktop theme's colour for a COLOR_* index as it is now, or nothing to keep the classic
  // colour. A theme change while the program runs comes as a kSettingsChanged event.
  virtual std::optional<COLORREF> SystemColour(int index) {
    (void)index;
    return std::nullopt;
  }

  // The pointer's shape over every window of the program, until the next call.
  virtual void SetPointerShape(PointerShape shape) = 0;
  // Assistive technology: something about `hwnd` (inside the top-level window `top`, or `top`
  // itself) changed. Told synchronously as it happens; the backend asks the layer at once for
  // whatever it reports.
  virtual void AccessibleChanged(HWND top, HWND hwnd, AccessibleChange change) = 0;

  virtual void SetClipboardText(const std::string& text_utf8) = 0;
  virtual std::optional<std::string> GetClipboardText() = 0;
  // Whether the clipboard offers text, asked without fetching it (which may be large).
  virtual bool ClipboardHasText() {
    std::optional<std::string> text = GetClipboardText();
    return text.has_value() && !text->empty();
  }
  // The primary selection: the text last selected in any program, which a middle click pastes.
  virtual void SetPrimarySelectionText(const std::string& text_utf8) = 0;
  virtual std::optional<std::string> GetPrimarySelectionText() = 0;
};

// The backend the layer uses. The program installs the GTK backend; tests install the headless
// one. Installing replaces any earlier backend.
void InstallBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
bool HasBackend();
// Where the installed backend is kept; InstallBackend fills it.
std::unique_ptr<Backend>& InstalledBackend();

}  // namespace platform
