// The layer's side of accessibility, which a backend asks synchronously on the UI thread: every
// window and control as an accessible object (role, name, description, states, place, the label
// that names it), an edit box's text with its caret and selection, and what assistive technology
// may do (edit the text, press a button, move the focus). A stale handle is described as nothing
// and every action on it fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace platform {

enum class AccessibleRole { kFrame, kDialog, kWindow, kPushButton, kEntry, kLabel, kImage, kPanel };

struct AccessibleStates {
  bool enabled = false;  // it and every window it lies in are enabled
  bool focusable = false;
  bool focused = false;
  bool visible = false;  // its own WS_VISIBLE
  bool showing = false;  // visible all the way up to its top-level window
  bool editable = false;
};

struct AccessibleInfo {
  HWND top = nullptr;     // its top-level window (itself for a top-level one)
  HWND parent = nullptr;  // none for a top-level window
  AccessibleRole role = AccessibleRole::kPanel;
  std::string name_utf8;
  std::string description_utf8;
  RECT bounds{};  // outer rectangle in the top-level window's client coordinates
  AccessibleStates states;
  HWND labelled_by = nullptr;  // the label that names it
  HWND label_for = nullptr;    // for a label: the control it names
};

std::optional<AccessibleInfo> DescribeAccessible(HWND hwnd);
// The place of the picture an image shows, in its top-level window's client coordinates and cut
// at the image's client area; nothing when it shows none or never said its size.
std::optional<RECT> AccessibleImageBox(HWND hwnd);
// What assistive technology sees inside a window: its visible child windows in Z order, top
// first (hidden ones, such as the timers of a window, are left out).
std::vector<HWND> AccessibleChildren(HWND hwnd);

// An edit box's text exactly, with the caret and the selection in UTF-16 units.
struct AccessibleText {
  std::u16string text;
  size_t caret = 0;
  size_t selection_start = 0;
  size_t selection_end = 0;
};
std::optional<AccessibleText> AccessibleTextOf(HWND hwnd);

// Where the character at a UTF-16 offset of an edit box is shown, in its top-level window's
// client coordinates; nothing past the end of the text.
std::optional<RECT> AccessibleCharacterBox(HWND hwnd, size_t offset);
// The UTF-16 offset of the character shown under a point of the top-level window's client area;
// nothing where no character of the box is.
std::optional<size_t> AccessibleOffsetAt(HWND hwnd, POINT point);
// The style of an edit box's whole text: its font and the colours it is painted with now.
struct AccessibleTextStyle {
  std::string family_utf8;
  int size_points = 0;
  int weight = 400;
  bool italic = false;
  COLORREF text = 0;
  COLORREF background = 0;
};
std::optional<AccessibleTextStyle> AccessibleTextStyleOf(HWND hwnd);

// Edits of an editable box, as the box's own messages make them (so its parent hears EN_CHANGE).
bool SetAccessibleText(HWND hwnd, std::u16string_view text);
bool ReplaceAccessibleText(HWND hwnd, size_t start, size_t end, std::u16string_view text);
bool SelectAccessibleText(HWND hwnd, size_t anchor, size_t caret);
enum class ClipboardEdit { kCopy, kCut, kPaste };
// Selects [start, end) and copies, cuts or pastes over it.
bool AccessibleClipboardEdit(HWND hwnd, size_t start, size_t end, ClipboardEdit edit);

// The default action: a push button is pressed as Space presses it, queued as input, so that it
// comes in order with the user's keys and waits while the program is busy.
bool DoDefaultAccessibleAction(HWND hwnd);
// Gives the control the keyboard focus (activating its window).
bool FocusAccessible(HWND hwnd);

}  // namespace platform
