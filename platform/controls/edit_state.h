// What an edit box keeps between messages, and the view side of it (scrolling, caret position,
// hit testing and painting) that the window procedure calls.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/edit_layout.h"
#include "platform/controls/edit_text.h"
#include "platform/controls/edit_undo.h"
#include "platform/win32/user.h"

namespace platform::controls {

struct EditState {
  EditText text;
  EditUndo undo;
  HFONT font = nullptr;  // WM_SETFONT's font; 0 until set
  int scroll_x = 0;      // pixels of the line scrolled out on the left
  bool focused = false;
  bool caret_shown = false;   // blink phase while focused
  int blinks_left = -1;       // caret changes before it stops blinking, shown; -1: no end
  bool dragging = false;      // a mouse selection holds the capture
  char16_t pending_high = 0;  // the first half of a surrogate pair, waiting for the second
  // The input method's composition: shown at the caret, underlined, until it is committed (its
  // result is then typed like any text) or cancelled. `cursor` counts UTF-16 units into it.
  struct Composition {
    bool active = false;
    std::u16string text;
    size_t cursor = 0;
  };
  Composition composition;
  DWORD last_click_time = 0;
  POINT last_click{-100, -100};

  // The last layout made, reused while text, font and masking stay the same: every keystroke
  // measures and paints the line, and laying out a long line is the costly part.
  struct LayoutCache {
    std::unique_ptr<EditLayout> layout;
    std::u16string text;
    HFONT font = nullptr;
    bool masked = false;
  };
  mutable LayoutCache layout_cache;
};

// Pixels between the client edge and the text, left and right.
constexpr int kEditMargin = 2;

// The layout of the box's current text with any composition at the caret; valid until the text,
// the composition, the font or the style changes. Its offsets are display offsets.
const EditLayout& LayoutOf(HWND hwnd, const EditState& state);
// Where a text offset lies in the displayed line, which holds the composition at the caret.
size_t DisplayOffset(const EditState& state, size_t offset);
// Scrolls so that the caret lies inside the client area (and no more than needed is scrolled
// out), and moves the system caret there when the box has the focus.
void KeepCaretVisible(HWND hwnd, EditState& state);
// The boundary nearest to a client point.
size_t OffsetAtPoint(HWND hwnd, const EditState& state, POINT point);
// The client point at the top of a boundary of the text as it is shown (scrolled, and with any
// composition at the caret), and the height of the line there.
POINT PointOfOffset(HWND hwnd, const EditState& state, size_t offset);
int LineHeight(HWND hwnd, const EditState& state);
struct EditColours {
  HBRUSH background;
  COLORREF text;
};
// The colours the box paints with now, asked of its parent (the DC keeps the text colour).
EditColours ColoursOf(HWND hwnd, HDC hdc);
void PaintEdit(HWND hwnd, const EditState& state);

}  // namespace platform::controls
