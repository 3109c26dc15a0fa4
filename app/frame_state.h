// What the frame keeps for the life of the process: the definitions it read, the loaded
// windows, the exit hook and the loop-started flag.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_definition.h"
#include "platform/win32/user.h"

namespace app {

struct LoadedWindow {
  const WindowDefinition* definition = nullptr;  // captions in the ANSI code page
  HWND hwnd = nullptr;
  bool marked_for_destruction = false;
  std::vector<HWND> controls;  // in definition order
  HWND focus_at_deactivation = nullptr;
};

struct FrameState {
  std::vector<WindowDefinition> definitions;
  std::map<std::string, LoadedWindow, std::less<>> loaded;
  Handler exit_hook = nullptr;
  bool loop_started = false;
  HICON program_icon = nullptr;  // made at start-up, shown on every window
};

FrameState& Frame();

// A loaded window's control of the given kind. An unknown window or control name, or a control
// of another kind, is a mistake in the program: it is reported on standard error (a debug build
// stops there) and gives nullptr, as a window that is not loaded now does.
HWND CheckedControl(std::string_view window, std::string_view control, ControlKind kind);

// The loaded window that owns a native window, or nullptr.
LoadedWindow* LoadedWindowOf(HWND top);
// Whether any window of the program is open.
bool AnyWindowOpen();

// Window classes of the frame, registered at start-up.
inline constexpr char kFormClass[] = "KestruneForm";
inline constexpr char kPictureBoxClass[] = "KestrunePictureBox";
inline constexpr char kTimerClass[] = "KestruneTimer";
inline constexpr char kCommonDialogClass[] = "KestruneCommonDialog";
void RegisterFrameClasses();

// Posted to a window marked for destruction; the loop's dispatch destroys it.
inline constexpr UINT kDeferredDestroyMessage = WM_APP + 0x101;
// The id of the native timer each timer control runs on its own hidden window.
inline constexpr UINT_PTR kTimerControlId = 1000;

// The keyboard rules of every window: Tab order, Esc and Enter, before the focused control.
bool ApplyKeyboardRules(const MSG& msg);
// A common dialog's filter text ("label|pattern|...") as the platform dialog's double-NUL list.
std::string FilterList(std::string_view filter);

// Annotations for assistive technology: a name (UTF-8) for a window or control that has no
// title, caption or label to be named by; a picture box as an image, with the size of the
// picture it shows (none: it shows no picture).
void AnnotateName(HWND hwnd, std::string_view name_utf8);
// A picture box's description: the picture's size, or that it has none and, when known, why.
void AnnotatePicture(HWND hwnd, std::optional<SIZE> picture, std::string_view why_none_utf8 = {});

// The focus list of a loaded window: visible, enabled tab stops in tab order (tab value, then
// reverse definition order).
std::vector<HWND> FocusList(const LoadedWindow& window);
// Stacks every control of a loaded window in tab order, as dialogs keep their controls: the
// first in the Z order is the first in the tab order, and it is read first.
void StackInTabOrder(const LoadedWindow& window);

}  // namespace app
