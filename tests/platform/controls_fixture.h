// A dialog-like top-level window for the built-in control tests: it records the WM_COMMAND
// notifications its controls send, and gives helpers for keys, mouse and pixels.
#pragma once

#include <string>
#include <vector>

#include "headless_fixture.h"
#include "platform/win32/gdi.h"

struct Notification {
  int id;
  int code;
  HWND from;
  bool operator==(const Notification&) const = default;
};

class ControlsTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A visible child control of the dialog with the default GUI font.
  HWND MakeControl(const char* class_name, const char* text, DWORD style, int x, int y, int w,
                   int h, int id, DWORD ex_style = 0);
  HWND MakeEdit(const char* text = "", int width = 188, DWORD style = 0, int id = 101);

  // Input through the backend, each step dispatched before the next.
  void Type(const std::string& utf8);
  void Press(UINT vk);
  // A key pressed while a modifier (VK_SHIFT, VK_CONTROL) is held.
  void PressWith(UINT modifier, UINT vk);
  void KeyEvent(UINT vk, bool down);
  // 0 move, 1 down, 2 up (top's client coordinates); button 1 left, 2 middle, 3 right.
  void MouseEvent(int kind, int x, int y, int button = 1);
  // Sends a backend event at a point of the dialog's client area and handles what it brings.
  void InjectAt(platform::BackendEvent event, int x, int y);
  // Text dragged from another program and dropped at a point (top's client coordinates).
  void DropText(int x, int y, const std::string& utf8);
  // A click at a point of a control's client area.
  void ClickAt(HWND control, int x, int y, int button = 1);

  // The control's client rectangle in the dialog's client coordinates.
  RECT ClientRectInTop(HWND control) const;
  platform::PixelBuffer Shot();
  // Pixels inside `rect` (dialog client coordinates) darker than `level` in every channel.
  static int CountDark(const platform::PixelBuffer& pixels, const RECT& rect, int level = 100);
  // Pixels inside `rect` of exactly the colour.
  static int CountColour(const platform::PixelBuffer& pixels, const RECT& rect, COLORREF colour);
  static COLORREF ColourAt(const platform::PixelBuffer& pixels, int x, int y);

  // The window's text through the ANSI read, and exactly, through the wide one, as UTF-8.
  std::string TextOf(HWND hwnd) const;
  std::string WideTextOf(HWND hwnd) const;
  std::vector<Notification> TakeNotifications();
  int CountCode(int code) const;

  HWND dialog_ = nullptr;
  std::vector<Notification> notifications_;
};

// GBK bytes of UTF-8 text, as the controls hold them.
std::string Gbk(const std::string& utf8);
