// The application frame: start-up, the loaded windows, the event loop with its quit rule, the
// exit hook, and the control operations the handlers use. Windows and controls are addressed by
// the names their definitions give ("splash", "main"; "编辑框1", "时钟1", ...), written in UTF-8.
#pragma once

#include <functional>
#include <string_view>

#include "app/window_definition.h"
#include "base/text_bytes.h"
#include "platform/win32/user.h"

namespace app {

using base::Bytes;
using base::Text;

// OLE, the current directory set to the executable's folder, and the window definitions read
// (written in UTF-8; the frame keeps them with their captions in the ANSI code page).
void FrameStartUp(const std::vector<WindowDefinition>& definitions);
// Stores the routine run once at the normal end of the process; a later call replaces it.
void SetExitHook(Handler hook);

// Makes the named window and its controls, fires its created event and shows it. A window that
// is open already is activated (or restored) instead. False when no such definition exists or
// its window cannot be made.
bool LoadWindow(std::string_view window);
// Marks the window for destruction; it is destroyed when the loop dispatches the posted message.
void DestroyWindowDeferred(std::string_view window);
// The window's native handle, or 0 when it is not loaded.
HWND WindowHandle(std::string_view window);
// Runs the event loop until WM_QUIT (at once when no window of the program is open).
void RunEventLoop();
// One turn of the loop for a retrieved message: the windows' keyboard rules first, then
// translation and dispatch.
void ProcessMessage(const MSG& msg);

// Runs the entry sequence and then the normal end: the exit hook once, the frame's teardown.
// A fatal error inside, memory that cannot be allocated included, ends the process with -1 and
// without the exit hook. Returns the code.
int RunProgram(int (*entry_sequence)());
// Reports a fatal error on standard error and ends the process with exit code -1, without the
// exit hook.
[[noreturn]] void FatalError(std::string_view message_utf8);

// Runs `work` on a worker thread while the program's windows stay alive: they repaint and their
// timers run, the pointer shows the program busy, and input meanwhile is dropped. Esc or the
// close box end the wait at once: `cancel` is called on this thread and the work is waited for;
// a close then closes its window. Returns whether the work ran to its end uncancelled. The work
// must not call the platform layer: only this thread does.
bool RunKeepingWindowsAlive(const std::function<void()>& work, const std::function<void()>& cancel);

// Control operations (by window and control name). Reads return new values the caller owns.
Text ReadText(std::string_view window, std::string_view control);
// The edit box's text exactly as typed, every character kept (the ANSI read gives "?" for the
// characters GBK cannot hold).
base::WideText ReadWideText(std::string_view window, std::string_view control);
void SetPicture(std::string_view window, std::string_view control, const Bytes& bytes);
Bytes ReadPicture(std::string_view window, std::string_view control);
// Empties the picture box and tells assistive technology why it is empty (UTF-8), until the
// next picture is set.
void ClearPicture(std::string_view window, std::string_view control, std::string_view why_utf8);
void SetTimerPeriod(std::string_view window, std::string_view control, int period_ms);
// A timer's period: 0 while it is stopped or when its window is not loaded.
int TimerPeriod(std::string_view window, std::string_view control);
bool RunDialog(std::string_view window, std::string_view control);
Text ReadFileName(std::string_view window, std::string_view control);
// The native handle of a control, 0 when its window is not loaded. A window or control name that
// no definition has is a mistake in the program, said on standard error (a debug build stops).
HWND ControlHandle(std::string_view window, std::string_view control);

}  // namespace app
