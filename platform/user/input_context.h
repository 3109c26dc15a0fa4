// The thread's input context: the input method's composition that the backend reports, turned
// into Windows' IME messages for the focused window, and the strings that a window reads back
// with ImmGetCompositionStringW while it handles them.
#pragma once

#include <string>

#include "platform/user/window.h"

namespace platform {

// kText, kCompositionUpdate and kCompositionEnd from the backend, for the window with the focus.
void HandleInputMethodEvent(const BackendEvent& event, HWND target);
// The queue hands out a WM_IME_COMPOSITION that carries the state numbered `serial`: the input
// context shows that state while the message is handled.
void ApplyCompositionState(DWORD serial);
// The result string of the WM_IME_COMPOSITION being handled.
const std::u16string& ImeResultString();
// The focus left `window`, or it goes away: a composition it shows is dropped and the input
// method reset.
void DropCompositionOf(HWND window);
// Tells the backend where the caret of the focused window is, for the candidate window.
void ReportCaretRect(HWND owner, POINT position, int width, int height);

}  // namespace platform
