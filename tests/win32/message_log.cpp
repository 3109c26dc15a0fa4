/*
 * Windows of the logged class pass each message through one window procedure, which hands it to
 * the active log before the default handling. The log learns a window's name while the window is
 * being created, writes an entry if the message is watched, and forgets the name when the window
 * is gone. Entries pile up until they are taken. A log therefore has to exist before the windows
 * it is to name.
 */
#include "tests/win32/message_log.h"

#include <algorithm>
#include <map>

namespace {

// The constructor overwrites this and the destructor clears it without restoring an earlier log,
// so one log should live at a time.
MessageLog* g_active = nullptr;

const std::map<UINT, const char*>& MessageNames() {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_CTLCOLOREDIT, "WM_CTLCOLOREDIT"},
      {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"},
      {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
      {WM_USER, "WM_USER"},
  };
  return names;
}

}  // namespace

MessageLog::MessageLog(std::initializer_list<UINT> watched) : watched_(watched) {
  RegisterClassOnce(kLoggedClass, &MessageLog::Procedure);
  g_active = this;
}

MessageLog::~MessageLog() { g_active = nullptr; }

std::vector<std::string> MessageLog::Take() {
  std::vector<std::string> taken;
  taken.swap(entries_);
  return taken;
}

std::string MessageLog::NameOf(UINT message) {
  auto found = MessageNames().find(message);
  return found != MessageNames().end() ? found->second : "0x" + std::to_string(message);
}

// Names are tracked for every window, whether or not the message is watched; only the entry
// depends on the watched set.
void MessageLog::Record(HWND hwnd, UINT message, LPARAM lparam) {
  auto named = std::find_if(names_.begin(), names_.end(),
                            [hwnd](const auto& entry) { return entry.first == hwnd; });
  // Only with this message does lparam point to the creation data holding the name. It arrives
  // before WM_CREATE, so that one is already logged by name.
  if (message == WM_NCCREATE) {
    const char* name = reinterpret_cast<const CREATESTRUCTA*>(lparam)->lpszName;
    names_.emplace_back(hwnd, name != nullptr ? name : "");
    // Adding an entry can invalidate the iterator found above, so it is set again.
    named = names_.end() - 1;
  }
  // A message that comes before WM_NCCREATE, such as a captioned window's first WM_GETMINMAXINFO,
  // is logged under "?".
  const std::string name = named != names_.end() ? named->second : "?";
  if (watched_.count(message) != 0) entries_.push_back(name + ":" + NameOf(message));
  // This is a window's last message, and its handle may later be given to another window.
  if (message == WM_NCDESTROY && named != names_.end()) names_.erase(named);
}

LRESULT CALLBACK MessageLog::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Recording first keeps nested messages in order: WM_WINDOWPOSCHANGED is logged before the
  // WM_SIZE that its default handling sends.
  if (g_active != nullptr) g_active->Record(hwnd, message, lparam);
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

HWND CreateLoggedTop(const char* name, DWORD style, DWORD ex_style) {
  return CreateTop(kLoggedClass, name, style, ex_style);
}

HWND CreateLoggedChild(HWND parent, const char* name, int x, int y, int width, int height,
                       DWORD style, int id) {
  // For a child window the menu argument carries the control id.
  return CreateWindowExA(0, kLoggedClass, name, WS_CHILD | style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleA(nullptr), nullptr);
}
