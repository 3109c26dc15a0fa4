// Where an edit box shows each character, and in which font and colours: what assistive
// technology asks of a box besides its text.
#pragma once

#include <optional>

#include "platform/backend/accessibility.h"
#include "platform/win32/gdi.h"

namespace platform::controls {

// The box of the character that starts at a UTF-16 offset, in the edit box's client coordinates
// as the line is shown (scrolled, so it may lie outside the client area). Nothing for a window
// that is not an edit box, an offset at or past the end of the text, or one inside a surrogate
// pair.
std::optional<RECT> EditCharacterBox(HWND hwnd, size_t offset);

// The one style of the whole text: the box's font and the colours it paints with now.
std::optional<AccessibleTextStyle> EditTextStyleOf(HWND hwnd);

}  // namespace platform::controls
