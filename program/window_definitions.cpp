// The program's two windows, as data: the splash window with a timer per frame and one more, and
// the main window where a text becomes a QR picture.
#include <array>
#include <string>

#include "platform/win32/comdlg.h"
#include "program/control_names.h"
#include "program/program.h"
#include "program/qr_handlers.h"
#include "program/splash_sequence.h"

namespace program {
namespace {

using app::ControlDefinition;
using app::ControlKind;
using app::Handler;
using app::WindowDefinition;

// The four ints go in as left, top, width, height, so a swapped pair still compiles. Fields
// without a parameter here, such as visible, dialog and accessible_name, keep their defaults until
// the caller sets them. With no handler given, on_event stays null, as for the labels and edit
// boxes below.
ControlDefinition Control(ControlKind kind, std::string name, int left, int top, int width,
                          int height, std::string text, bool tab_stop, Handler on_event = nullptr) {
  ControlDefinition control;
  control.kind = kind;
  control.name = std::move(name);
  control.left = left;
  control.top = top;
  control.width = width;
  control.height = height;
  control.text = std::move(text);
  control.tab_stop = tab_stop;
  control.on_event = on_event;
  return control;
}

WindowDefinition SplashWindow() {
  WindowDefinition window;
  window.name = names::kSplashWindow;
  window.title = "";
  window.width = 399;
  window.height = 267;
  // Starts the chain: OnSplashCreated gives timer 1 its period, and each frame's handler then
  // starts the next timer.
  window.on_created = OnSplashCreated;
  window.accessible_name = "Kestrune";
  // One timer per frame shows it; one more after them has no event and never runs.
  for (int k = 1; k <= splash::kFrameCount + 1; ++k) {
    // OnFrameTimer addresses timers by SplashTimer(k), so the names here must come from the same
    // call. For k = 1 the handler calls OnFrameTimer(1); k = kFrameCount + 1 is outside the range
    // of FrameTimerHandler, which returns nullptr.
    ControlDefinition timer = Control(ControlKind::kTimer, names::SplashTimer(k), 0, 0, 0, 0, "",
                                      false, FrameTimerHandler(k));
    timer.visible = false;
    window.controls.push_back(std::move(timer));
  }
  return window;
}

WindowDefinition MainWindow() {
  WindowDefinition window;
  window.name = names::kMainWindow;
  window.title = "二维码生成器 Kestrune";
  window.width = 398;
  window.height = 225;
  // Built apart from the list because it needs fields that Control does not take. The list copies
  // it, so they must be set before that.
  ControlDefinition dialog =
      Control(ControlKind::kCommonDialog, names::kSaveDialog, 128, 168, 26, 26, "", false);
  dialog.visible = false;
  dialog.dialog.filter = "jpg图片(*.jpg)|*.jpg";
  dialog.dialog.default_ext = ".jpg";
  dialog.dialog.flags =
      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  window.controls = {
      dialog,
      Control(ControlKind::kButton, names::kSaveButton, 192, 144, 80, 32, "保存", true,
              OnSaveClicked),
      Control(ControlKind::kEditBox, names::kHeightBox, 283, 104, 88, 25, "150", true),
      Control(ControlKind::kLabel, names::kHeightLabel, 283, 80, 40, 24, "高度：", false),
      Control(ControlKind::kEditBox, names::kWidthBox, 184, 104, 88, 25, "150", true),
      Control(ControlKind::kLabel, names::kWidthLabel, 184, 80, 40, 24, "宽度：", false),
      Control(ControlKind::kEditBox, names::kTextBox, 184, 44, 188, 25, "https://kestrune.example/",
              true),
      Control(ControlKind::kLabel, names::kTextLabel, 184, 16, 120, 24, "要生成的网址或文本：",
              false),
      Control(ControlKind::kButton, names::kGenerateButton, 288, 144, 80, 32, "生成", true,
              OnGenerateClicked),
      Control(ControlKind::kPictureBox, names::kPictureBox, 16, 21, 150, 150, "", false),
  };
  // back() is the picture box only while that stays last in the list; a control added after it
  // would get this name instead.
  window.controls.back().accessible_name = "二维码";
  return window;
}

}  // namespace

// Built once, on the first call; later calls return the same vector, so the reference stays good
// until the program exits.
const std::vector<app::WindowDefinition>& ProgramWindowDefinitions() {
  static const std::vector<app::WindowDefinition> definitions{SplashWindow(), MainWindow()};
  return definitions;
}

}  // namespace program
