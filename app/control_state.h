// What the frame's own control classes share: a state object per control window, made on
// WM_NCCREATE from the control's definition and freed on WM_NCDESTROY in the same scaffold the
// layer's built-in controls use (base/control_states.h), and class registration.
#pragma once

#include <cstring>

#include "app/frame_state.h"
#include "app/window_definition.h"
#include "base/control_states.h"
#include "platform/win32/kernel.h"
#include "platform/win32/user.h"

namespace app {

// Whether the window was made from the named class of the frame (as registered).
inline bool IsOfClass(HWND hwnd, const char* class_name) {
  char name[64];
  return GetClassNameA(hwnd, name, sizeof name) > 0 && std::strcmp(name, class_name) == 0;
}

// The states of every control of State's kind.
template <typename State>
base::ControlStates<HWND, State>& StatesOf() {
  static base::ControlStates<HWND, State> states;
  return states;
}

// The state of a control of State's class (State::kClassName); nullptr for any other window, so
// a state is never read as another kind's, even under a handle value an older window had.
template <typename State>
State* StateOf(HWND hwnd) {
  if (hwnd == nullptr || !IsOfClass(hwnd, State::kClassName)) return nullptr;
  return StatesOf<State>().Find(hwnd);
}

// The definition a control window was made from (its creation parameter).
inline const ControlDefinition* DefinitionOf(LPARAM create_lparam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(create_lparam);
  return create != nullptr ? static_cast<const ControlDefinition*>(create->lpCreateParams)
                           : nullptr;
}

// Handles the state's lifetime messages; true when the message was one of them.
template <typename State>
bool HandleStateLifetime(HWND hwnd, UINT msg, LPARAM lparam, LRESULT* result) {
  if (msg == WM_NCCREATE) {
    State& state = StatesOf<State>().Attach(hwnd);
    if (const ControlDefinition* definition = DefinitionOf(lparam)) state.Configure(*definition);
    *result = DefWindowProcA(hwnd, msg, 0, lparam);
    return true;
  }
  if (msg == WM_NCDESTROY) {
    StatesOf<State>().Detach(hwnd);
    *result = 0;
    return true;
  }
  return false;
}

inline void RegisterControlClass(const char* name, WNDPROC proc) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassExA(&wc);
}

}  // namespace app
