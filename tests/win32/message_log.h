// Records the messages windows receive, as Windows' own conformance tests compare message
// sequences: windows of the class kLoggedClass write each watched message as "name:WM_X", the
// name being the text the window was created with.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/win32/test_window.h"

inline constexpr const char* kLoggedClass = "LoggedWindow";

class MessageLog {
 public:
  // Registers kLoggedClass (once) and starts recording `watched` messages of its windows.
  explicit MessageLog(std::initializer_list<UINT> watched);
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  // What was recorded since the last call, and forget it.
  std::vector<std::string> Take();

  static std::string NameOf(UINT message);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Record(HWND hwnd, UINT message, LPARAM lparam);

  std::set<UINT> watched_;
  std::vector<std::string> entries_;
  std::vector<std::pair<HWND, std::string>> names_;
};

// A top-level window of kLoggedClass, as CreateTop makes it.
HWND CreateLoggedTop(const char* name, DWORD style = kTopStyle, DWORD ex_style = 0);
// A child of kLoggedClass at x,y inside `parent`'s client area.
HWND CreateLoggedChild(HWND parent, const char* name, int x, int y, int width, int height,
                       DWORD style = WS_VISIBLE, int id = 1);
