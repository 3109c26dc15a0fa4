// Making a window and its controls from a definition, the created event, showing, deferred
// destruction and the quit rule.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <string>

#include "app/frame.h"
#include "app/frame_state.h"
#include "platform/win32/comdlg.h"
#include "platform/win32/gdi.h"
#include "platform/win32/kernel.h"

namespace app {
namespace {

// Builds native windows from definitions and answers lookups by name afterwards. LoadWindow finds
// the definition, creates the frame window, then its controls, and records the handles in
// Frame().loaded under the window's name. A loaded window's controls vector runs parallel to its
// definition's controls, so an index into one is valid in the other; FindControl and the tab order
// code rely on that. Entries are not erased here when a window goes, so lookups by name test the
// stored handle with IsWindow before using it.
const WindowDefinition* FindDefinition(std::string_view name) {
  for (const WindowDefinition& definition : Frame().definitions) {
    if (definition.name == name) return &definition;
  }
  return nullptr;
}

// A caption comes with a title or a close box, since WS_SYSMENU needs WS_CAPTION to show anything.
// A window with neither gets only the dialog border.
DWORD WindowStyle(const WindowDefinition& definition) {
  DWORD style = WS_CLIPCHILDREN | WS_DLGFRAME;  // a fixed border: dialog frame, no sizing border
  if (definition.close_box || !definition.title.empty()) style |= WS_CAPTION;
  if (definition.close_box) style |= WS_SYSMENU;
  if (definition.minimize_box) style |= WS_MINIMIZEBOX;
  if (definition.maximize_box) style |= WS_MAXIMIZEBOX;
  return style;
}

struct ControlClass {
  const char* name;
  DWORD style;
  DWORD ex_style;
};

ControlClass ClassFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::kEditBox:
      return {"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::kLabel:
      return {"STATIC", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::kButton:
      return {"BUTTON", BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE, 0};
    case ControlKind::kPictureBox:
      return {kPictureBoxClass, WS_BORDER, 0};
    case ControlKind::kTimer:
      return {kTimerClass, 0, 0};
    case ControlKind::kCommonDialog:
      return {kCommonDialogClass, 0, 0};
  }
  // Reached only by a value outside the enumeration, as each named kind returns above.
  return {"STATIC", 0, 0};
}

// Timers and the common dialog are never shown and never take the focus.
bool IsInvisibleKind(ControlKind kind) {
  return kind == ControlKind::kTimer || kind == ControlKind::kCommonDialog;
}

// Returns nullptr when creation fails. The definition goes along as the creation parameter, as a
// pointer and not a copy, so it has to stay in place while the control is being created.
HWND CreateControl(HWND parent, const ControlDefinition& control, int id) {
  ControlClass control_class = ClassFor(control.kind);
  DWORD style = WS_CHILD | control_class.style;
  bool visible = control.visible && !IsInvisibleKind(control.kind);
  if (visible) style |= WS_VISIBLE;
  if (!control.enabled) style |= WS_DISABLED;
  // A control hidden at creation gets no WS_TABSTOP. FocusList does not read this bit: it takes
  // tab_stop from the definition and checks visibility at the time of the call.
  if (control.tab_stop && visible) style |= WS_TABSTOP;
  HWND hwnd = CreateWindowExA(control_class.ex_style, control_class.name, control.text.c_str(),
                              style, control.left, control.top, control.width, control.height,
                              parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                              GetModuleHandleA(nullptr), const_cast<ControlDefinition*>(&control));
  if (hwnd == nullptr) return nullptr;
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  // A limit of 0 asks the edit box for its largest capacity in place of the default limit.
  if (control.kind == ControlKind::kEditBox) SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);
  AnnotateName(hwnd, control.accessible_name);
  return hwnd;
}

HWND CreateNativeWindow(const WindowDefinition& definition) {
  int left = definition.stored_left, top = definition.stored_top;
  // Centres on the primary screen: an 800 by 600 window on a 1920 by 1080 screen goes to left 560,
  // top 240. The other start positions use the stored corner.
  if (definition.start == StartPosition::kCentred) {
    left = (GetSystemMetrics(SM_CXSCREEN) - definition.width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - definition.height) / 2;
  }
  HWND hwnd = CreateWindowExA(0, kFormClass, definition.title.c_str(), WindowStyle(definition),
                              left, top, definition.width, definition.height, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (hwnd == nullptr) return nullptr;
  RECT outer;
  GetWindowRect(hwnd, &outer);
  // The definition gives the outer size, so a window that came out different is resized to it,
  // keeping the same corner.
  if (outer.right - outer.left != definition.width ||
      outer.bottom - outer.top != definition.height) {
    MoveWindow(hwnd, left, top, definition.width, definition.height, TRUE);
  }
  // One icon serves both sizes. It is 0 when it could not be made, and the window then keeps its
  // default.
  if (HICON icon = Frame().program_icon) {
    SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return hwnd;
}

// Normal and centred windows share SW_SHOW, because CreateNativeWindow has already placed them.
int ShowCommand(const WindowDefinition& definition) {
  switch (definition.start) {
    case StartPosition::kMinimised:
      return SW_SHOWMINIMIZED;
    case StartPosition::kMaximised:
      return SW_SHOWMAXIMIZED;
    default:
      return SW_SHOW;
  }
}

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kEditBox:
      return "an edit box";
    case ControlKind::kLabel:
      return "a label";
    case ControlKind::kButton:
      return "a button";
    case ControlKind::kPictureBox:
      return "a picture box";
    case ControlKind::kTimer:
      return "a timer";
    case ControlKind::kCommonDialog:
      return "a common dialog";
  }
  return "a control";
}

std::string Quoted(std::string_view name) {
  std::string quoted(1, '"');
  return quoted.append(name).append(1, '"');
}

// A control call that names what does not exist, or the wrong kind: a mistake in the program,
// said on standard error; a debug build stops on it.
void ReportMisuse(const std::string& what) {
  std::fprintf(stderr, "kestrune: frame control call: %s\n", what.c_str());
  // The negated literal is false, so the assertion fails whenever it is compiled in. With NDEBUG
  // it vanishes and the caller goes on to return nullptr.
  assert(!"a frame control call named a missing or wrong control");
}

// The control's handle and definition. A window or control name that no definition has is
// reported; a window that is not loaded gives nullptr quietly.
HWND FindControl(std::string_view window, std::string_view control,
                 const ControlDefinition** found) {
  const WindowDefinition* window_definition = FindDefinition(window);
  if (window_definition == nullptr) {
    ReportMisuse(std::string("no window is named ").append(Quoted(window)));
    return nullptr;
  }
  const auto& controls = window_definition->controls;
  auto at = std::find_if(controls.begin(), controls.end(),
                         [&](const ControlDefinition& c) { return c.name == control; });
  if (at == controls.end()) {
    std::string what = std::string("window ").append(Quoted(window));
    ReportMisuse(what.append(" has no control named ").append(Quoted(control)));
    return nullptr;
  }
  *found = &*at;
  // The definition is handed out before this check, so CheckedControl can report a wrong kind even
  // while the window is not loaded.
  auto loaded = Frame().loaded.find(window);
  if (loaded == Frame().loaded.end() || !IsWindow(loaded->second.hwnd)) return nullptr;
  // The position in the definition picks the handle, which is nullptr if that control could not be
  // created.
  return loaded->second.controls[static_cast<size_t>(at - controls.begin())];
}

}  // namespace

// A null handle is refused first, as it could otherwise match an entry whose window was not
// created.
LoadedWindow* LoadedWindowOf(HWND top) {
  if (top == nullptr) return nullptr;
  for (auto& [name, window] : Frame().loaded) {
    if (window.hwnd == top) return &window;
  }
  return nullptr;
}

// Loading a window that is already there makes no second one: it is restored if minimised,
// otherwise activated, and the result is true. False means an unknown name or a failed creation.
bool LoadWindow(std::string_view name) {
  const WindowDefinition* definition = FindDefinition(name);
  if (definition == nullptr) return false;
  auto it = Frame().loaded.find(name);
  if (it != Frame().loaded.end() && IsWindow(it->second.hwnd)) {
    if (!it->second.marked_for_destruction) {
      HWND hwnd = it->second.hwnd;
      if (GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZE) {
        ShowWindow(hwnd, SW_RESTORE);
      } else {
        SetActiveWindow(hwnd);
      }
      return true;
    }
    DestroyWindow(it->second.hwnd);  // marked for destruction: it goes now, a new one is made
  }
  LoadedWindow& loaded = Frame().loaded[std::string(name)];
  // The entry may be left from an earlier window of this name. Clearing it drops the old control
  // handles, which would otherwise shift the new ones out of step with the definition.
  loaded = {};
  loaded.definition = definition;
  HWND hwnd = CreateNativeWindow(*definition);
  if (hwnd == nullptr) return false;
  loaded.hwnd = hwnd;
  AnnotateName(hwnd, definition->accessible_name);
  for (size_t i = 0; i < definition->controls.size(); ++i) {
    // A failed control is stored as nullptr and not skipped, to keep the indices aligned. Control
    // ids are the index plus one, so the first control has id 1.
    loaded.controls.push_back(
        CreateControl(hwnd, definition->controls[i], static_cast<int>(i + 1)));
  }
  // Stacking needs all the handles, so it follows the loop.
  StackInTabOrder(loaded);
  // The handler runs with the entry complete but before the window is shown here, so it can look
  // up controls by name and fill them in first.
  if (definition->on_created != nullptr) definition->on_created();
  if (!IsWindow(hwnd)) return true;  // the handler destroyed it
  if (definition->shown_when_loaded) ShowWindow(hwnd, ShowCommand(*definition));
  return true;
}

// Only marks the window and posts a message, so the handle is still valid on return and a handler
// can ask for the end of its own window. LoadWindow reads the mark and replaces such a window
// instead of reusing it.
void DestroyWindowDeferred(std::string_view name) {
  auto it = Frame().loaded.find(name);
  if (it == Frame().loaded.end() || !IsWindow(it->second.hwnd)) return;
  it->second.marked_for_destruction = true;
  PostMessageA(it->second.hwnd, kDeferredDestroyMessage, 0, 0);
}

HWND WindowHandle(std::string_view name) {
  auto it = Frame().loaded.find(name);
  if (it == Frame().loaded.end() || !IsWindow(it->second.hwnd)) return nullptr;
  return it->second.hwnd;
}

HWND ControlHandle(std::string_view window, std::string_view control) {
  const ControlDefinition* definition = nullptr;
  return FindControl(window, control, &definition);
}

HWND CheckedControl(std::string_view window, std::string_view control, ControlKind kind) {
  const ControlDefinition* definition = nullptr;
  HWND hwnd = FindControl(window, control, &definition);
  // A null definition means FindControl has already reported the name, so nothing is said twice. A
  // mismatch reads like: "a" of window "b" is a label, not an edit box.
  if (definition != nullptr && definition->kind != kind) {
    std::string what = Quoted(control);
    what.append(" of window ")
        .append(Quoted(window))
        .append(" is ")
        .append(KindName(definition->kind));
    ReportMisuse(what.append(", not ").append(KindName(kind)));
    return nullptr;
  }
  return hwnd;
}

}  // namespace app
