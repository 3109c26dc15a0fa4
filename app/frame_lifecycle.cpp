// Start-up, the event loop with its quit rule, the exit hook and the normal and fatal ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/frame.h"
#include "app/frame_state.h"
#include "app/program_icon.h"
#include "base/code_page.h"
#include "platform/win32/kernel.h"
#include "platform/win32/ole.h"

namespace app {
namespace {

WindowDefinition ToAnsi(const WindowDefinition& source) {
  WindowDefinition definition = source;
  definition.title = base::Utf8ToAnsi(source.title);
  for (ControlDefinition& control : definition.controls) {
    control.text = base::Utf8ToAnsi(control.text);
    control.dialog.title = base::Utf8ToAnsi(control.dialog.title);
    control.dialog.filter = base::Utf8ToAnsi(control.dialog.filter);
  }
  return definition;
}

// The folder of the executable: the module path cut at its last separator. Paths of this
// layer use "/"; a "\" is accepted as well.
void ChangeToProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  char* cut = std::strrchr(path, '/');
  if (char* backslash = std::strrchr(path, '\\'); backslash != nullptr && backslash > cut)
    cut = backslash;
  if (cut == nullptr) return;
  *cut = '\0';
  SetCurrentDirectoryA(path[0] == '\0' ? "/" : path);
}

// Memory that cannot be had is the frame's fatal error wherever it happens: the allocation
// never returns, so no handler and no C callback of a backend has to unwind past it.
void OutOfMemory() { FatalError("内存不足 (out of memory)"); }

void Teardown() { OleUninitialize(); }

}  // namespace

// The frame sits above the layer, whose state a new backend empties: its own lives for the process.
FrameState& Frame() {
  static FrameState state;
  return state;
}

bool AnyWindowOpen() {
  for (const auto& [name, window] : Frame().loaded) {
    if (IsWindow(window.hwnd)) return true;
  }
  return false;
}

void FrameStartUp(const std::vector<WindowDefinition>& definitions) {
  OleInitialize(nullptr);
  ChangeToProgramFolder();
  FrameState& frame = Frame();
  frame.definitions.clear();
  for (const WindowDefinition& definition : definitions) {
    frame.definitions.push_back(ToAnsi(definition));
  }
  RegisterFrameClasses();
  frame.program_icon = MakeProgramIcon();
}

void SetExitHook(Handler hook) { Frame().exit_hook = hook; }

void RunEventLoop() {
  FrameState& frame = Frame();
  frame.loop_started = true;
  if (!AnyWindowOpen()) return;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) ProcessMessage(msg);
}

void ProcessMessage(const MSG& msg) {
  if (ApplyKeyboardRules(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

int RunProgram(int (*entry_sequence)()) {
  const std::new_handler previous = std::set_new_handler(OutOfMemory);
  int code = entry_sequence();
  std::set_new_handler(previous);
  FrameState& frame = Frame();
  if (Handler hook = frame.exit_hook) {
    frame.exit_hook = nullptr;  // at most once in the life of the process
    hook();
  }
  Teardown();
  return code;
}

void FatalError(std::string_view message_utf8) {
  Frame().exit_hook = nullptr;
  std::fprintf(stderr, "kestrune: %.*s\n", static_cast<int>(message_utf8.size()),
               message_utf8.data());
  std::fflush(stderr);
  std::_Exit(-1);
}

}  // namespace app
