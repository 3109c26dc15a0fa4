// The fixture of the GTK backend tests: one private X session and one GTK backend per test
// process, windows made through the real layer, the message loop pumped until something is
// seen, and the X server's view read back with the command-line tools a user would have.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/user.h"

namespace kestrune_test {

// A message that a test window received.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& rgb);

class XSession;

class GtkBackendTest : public ::testing::Test {
 public:
  // Every message the test windows recorded since the test began.
  static std::vector<Seen>& seen();
  // The X session of the test process, whose desktop and compositor a test may change.
  static XSession& session();

 protected:
  void SetUp() override;
  void TearDown() override;

  // A top-level window of the test class "GtkTestTop" (blue background) and a child of the
  // class "GtkTestChild" (red background); both record their input messages in seen().
  HWND MakeTop(const char* title, DWORD style, DWORD ex_style, int x, int y, int w, int h);
  HWND MakeChild(HWND parent, int x, int y, int w, int h);

  // Dispatches messages until `done` holds or the time is up; false when it never held.
  bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);
  void PumpFor(int ms);
  // Pumps until the X server shows a visible window with exactly this title; its X id, or "".
  std::string WaitForXWindow(const std::string& title, int timeout_ms = 5000);

  // The screen as the X server composes it.
  Rgb ScreenPixel(int x, int y);

  // The messages of one kind, in order.
  static std::vector<Seen> SeenOf(UINT msg);
};

}  // namespace kestrune_test
