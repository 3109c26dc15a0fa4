// Text dragged from another program and dropped on one of ours. The layer posts
// WM_LAYER_DROPTEXT to the window under the drop, as input, so that it comes in order with the
// rest and is held back with it; the window takes the text with TakeDroppedText.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/types.h"

namespace platform {

// Keeps a dropped text (UTF-8) until its window takes it; returns the drop's number.
WPARAM KeepDroppedText(std::string text_utf8);
// The text of drop `number`, once; nothing when a newer drop came since or it was taken.
std::optional<std::string> TakeDroppedText(WPARAM number);

}  // namespace platform
