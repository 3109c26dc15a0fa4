// Functions that the files of the user-interface area call on each other.
#pragma once

#include <optional>

#include "platform/user/window.h"

namespace platform {

// Registry of windows.
HWND AddWindowRecord(std::unique_ptr<Window> window);
void RemoveWindowRecord(HWND hwnd);
std::shared_ptr<const WindowClass> FindWindowClass(const char* name);

// Timers, focus, icons and painting learn about window changes through these.
void KillWindowTimers(HWND hwnd);
void ForgetWindowIcons(HWND hwnd);
LRESULT SetWindowIconMessage(Window& window, WPARAM which, LPARAM icon);
void ForgetWindowForInput(HWND hwnd);
void ActivateNextTopLevel(HWND destroyed);
// The active window `top` lost the keyboard to another program or a dialog: it hears of its
// deactivation while it still has the focus, then has neither, so that activating it again
// sends WM_ACTIVATE (and its procedure can give the focus back where it was).
void Deactivate(HWND top);
void SyncSurfaceSize(Window& top);
// The native top-level window was moved from outside the program: the layer takes the new place
// of its outer rectangle and tells the window procedure as SetWindowPos would.
void FollowNativeMove(Window& top, POINT outer_origin);
// A change of place, size, Z order or visibility is announced as WM_WINDOWPOSCHANGING before it
// (the procedure may alter the request) and WM_WINDOWPOSCHANGED after it, from which
// DefWindowProc sends WM_MOVE and WM_SIZE unless `flags` holds SWP_NOMOVE or SWP_NOSIZE.
WINDOWPOS PositionOf(const Window& window, UINT flags);
void SendPositionChanged(const Window& window, UINT flags);
// WM_MOVE with the client area's top-left corner (in the parent's client coordinates, or the
// screen's for a top-level window), and WM_SIZE with its size.
void SendClientMove(const Window& window);
void SendClientSize(const Window& window);
// WM_SIZE, then WM_MOVE: what a window hears when it is made (a top-level window with a frame:
// when it is first shown).
void SendSizeAndMove(HWND hwnd);
// Shows or hides a window (with WM_SHOWWINDOW first when `announce`), announced as a change of
// position; a top-level window shown with `activate` becomes the active window. A hidden active
// window is deactivated, and a focus inside a hidden child goes to its parent.
void ChangeVisibility(HWND hwnd, bool show, bool announce, bool activate);
// The extended style a window with `style` keeps: one with a dialog or sizing frame is given the
// raised edge of that frame, and only such a window has it.
DWORD WithFrameEdge(DWORD style, DWORD ex_style);
void InvalidateTree(HWND hwnd, const RECT* rect_in_client, bool erase);
// The desktop's theme or font changed: every top-level window hears WM_SYSCOLORCHANGE and
// WM_SETTINGCHANGE, and every window is painted again, as the system repaints all windows after
// a change of colours.
void AnnounceSettingsChange();
// Where a window's client area starts in its top-level window's client coordinates.
POINT ClientOriginInTop(HWND hwnd);
// Draws the border or client edge of a child window straight into its top-level's pixels.
void PaintNonClientFrame(HWND hwnd);
// Shows the changed pixels of every normal top-level window.
void PresentDirtySurfaces();

// The backend's input reaches the message queue through this.
void HandleBackendEvent(const BackendEvent& event);
// Reads what the backend has pending without blocking.
void PumpBackendEvents();
// The result of a dialog that the backend finished, if it has.
bool TakeDialogResult(int dialog_id, BackendEvent* result);

// Whether a window is visible all the way up to its top-level window.
bool IsShownOnScreen(HWND hwnd);
// Whether neither the window nor any of its ancestors is disabled.
bool IsEnabledAllTheWay(HWND hwnd);
// Current time in milliseconds on the backend's clock (0 without a backend).
int64_t NowMs();

// Timers as the message queue sees them: the earliest due time, and the next due timer's
// WM_TIMER (the timer is re-armed when it is removed).
std::optional<int64_t> NextTimerDue();
bool TakeDueTimer(HWND filter, bool remove, MSG* out);
// Whether a window (or, for 0, any window) matches a message filter as GetMessageA reads it.
bool MatchesWindowFilter(HWND filter, HWND hwnd);
// The first window in paint order whose WM_PAINT is due (0 for none).
HWND NextWindowToPaint(HWND filter);

// Queue access for input translation.
// A message with a composition state (state_serial, see input_context.h) hands it to the input
// context when it is taken from the queue.
void PostInputMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                      Charset charset = Charset::kAnsi, DWORD state_serial = 0);
// PostMessageA and PostMessageW.
BOOL PostInCharset(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, Charset charset);
void SetKeyDown(int vk, bool down);
void UpdateLeaveTracking(HWND under_pointer);

// Runs a nested message loop until `done` returns true or WM_QUIT arrives (which is posted
// again so that the outer loop ends too). Returns false when WM_QUIT ended it.
template <typename Done>
bool RunModalLoop(Done done);

}  // namespace platform

#include "platform/user/modal_loop.inl"
