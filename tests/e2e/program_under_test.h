// The real kestrune process on the test's X server, and what a person sees of it: its windows
// found by title, clicks in a window's client coordinates, typed text and keys through xdotool,
// screenshots and the QR decoder's reading of a part of the screen.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune_test {

extern const char kMainTitle[];  // the main window's title, UTF-8

// `text` as one word for the shell.
std::string ShellQuote(const std::string& text);

// Where a window's client area is on the screen, and its size.
struct ClientArea {
  std::string id;  // X window id
  int x = 0, y = 0, width = 0, height = 0;
};

// Where any window is on the screen, by its X id; nothing when it does not exist.
std::optional<ClientArea> WindowArea(const std::string& id);

// Starting the program as a desktop menu does: `gio launch` of its desktop entry, with standard
// error going to a file.
struct DesktopLaunch {
  std::string desktop_entry;
  std::string stderr_file;
};

// Starting the program directly with more in its environment ("NAME=value" each), standard
// error going to a file, and a launcher before it (such as setpriv and its options).
struct DirectLaunch {
  std::vector<std::string> environment;
  std::string stderr_file;
  std::vector<std::string> launcher;
};

class ProgramUnderTest {
 public:
  // Starts kestrune with `work_dir` as its current directory.
  explicit ProgramUnderTest(const std::string& work_dir);
  // Starts it through its desktop entry. gio leaves the program behind as an orphan; this process
  // adopts it (as a child subreaper), so it is watched and reaped like one started directly.
  ProgramUnderTest(const std::string& work_dir, const DesktopLaunch& launch);
  ProgramUnderTest(const std::string& work_dir, const DirectLaunch& launch);
  ~ProgramUnderTest();  // kills the program if it is still running
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // The first visible window whose title matches the anchored regular expression (an empty
  // title for the splash), or nothing after `timeout_ms`.
  std::optional<ClientArea> WaitForWindow(const std::string& title_regex, int timeout_ms = 10000);
  bool WaitUntilGone(const std::string& id, int timeout_ms = 5000);
  // The ids of the program's visible windows.
  std::vector<std::string> VisibleWindows();
  // Waits for the main window and gives it the keyboard focus.
  ClientArea OpenMainWindow();

  // A click at a point of the window's client area; button 1 left, 3 right.
  void Click(const ClientArea& window, int x, int y, int button = 1);
  // Types text as keys; characters that the keyboard map lacks get keys of their own first.
  void Type(const std::string& utf8);
  void Keys(const std::string& xdotool_keys);  // "Tab", "ctrl+a", "shift+Tab Return"...

  // Stops and continues the process (SIGSTOP, SIGCONT): its windows stay as they are drawn.
  void Pause();
  void Resume();

  // The process's exit code once it ends within `timeout_ms`; -1 if it did not end.
  int WaitForExit(int timeout_ms = 5000);
  bool running();

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

// Accepts the save dialog with Return and, when the file exists, the replace question that
// follows with Return too; true once the dialog is gone.
bool AcceptSaveDialog(ProgramUnderTest& program, const std::string& dialog_id);
// "保存", the path typed into the dialog, accepted; true once the dialog is gone and the file is
// there. `scale`: the screen's density, by which the button's place is multiplied.
bool SaveThroughDialog(ProgramUnderTest& program, const ClientArea& main, const std::string& path,
                       int scale = 1);

// The screen as the X server composes it, written to `png_path`.
void ScreenShot(const std::string& png_path);

// What another program reads from an X selection ("clipboard" or "primary"); "" for none.
std::string ReadSelection(const std::string& selection);
// Another program (xclip, for up to 20 s) owns the X selection with the text; false if it did
// not take it within five seconds.
bool OfferSelection(const std::string& selection, const std::string& text_utf8);
// One pixel of a screenshot.
struct Rgb {
  int r = 0, g = 0, b = 0;
};
Rgb PixelOf(const std::string& png_path, int x, int y);
// The pixels of a rectangle of a screenshot, three bytes (red, green, blue) each, row by row.
std::string PixelsOf(const std::string& png_path, int x, int y, int w, int h);
// The bytes a QR decoder reads from a rectangle of a screenshot (scaled up three times with
// square pixels, as a phone would see it larger), or from a whole picture file when w == 0.
std::string DecodeQr(const std::string& png_path, int x = 0, int y = 0, int w = 0, int h = 0);

}  // namespace kestrune_test
