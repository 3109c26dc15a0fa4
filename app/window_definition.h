// Window definitions: a window's own settings, its ordered controls and the wiring of its events
// to handlers. The program's two definitions are data (window_definitions.cpp); captions are
// written in UTF-8 and turned into the ANSI code page once, when the frame reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace app {

using Handler = void (*)();

enum class ControlKind { kEditBox, kLabel, kButton, kPictureBox, kTimer, kCommonDialog };

enum class StartPosition { kNormal, kCentred, kMinimised, kMaximised };

// Settings of a common dialog control (the save dialog).
struct DialogSettings {
  std::string title;        // empty: the platform's default title
  std::string filter;       // "label|pattern|label|pattern"
  std::string default_ext;  // ".jpg"
  DWORD flags = 0;          // OFN_* options
};

struct ControlDefinition {
  ControlKind kind = ControlKind::kLabel;
  std::string name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string text;
  bool visible = true;
  bool enabled = true;
  bool tab_stop = false;
  int32_t tab_value = 0;
  Handler on_event = nullptr;  // click for buttons, timer event for timers
  // What assistive technology calls a control that has neither a caption nor a label before it
  // (UTF-8, kept as written).
  std::string accessible_name;
  DialogSettings dialog;
};

struct WindowDefinition {
  std::string name;  // how the program refers to the window
  std::string title;
  int width = 0;  // outer size, frame and title bar included
  int height = 0;
  int stored_left = 50;  // kept, but the start position decides
  int stored_top = 50;
  StartPosition start = StartPosition::kCentred;
  bool shown_when_loaded = true;
  bool close_box = true;
  bool minimize_box = false;
  bool maximize_box = false;
  bool escape_closes = true;
  bool enter_moves_focus = false;
  std::string accessible_name;  // for a window without a title (UTF-8, kept as written)
  std::vector<ControlDefinition> controls;
  Handler on_created = nullptr;
};

}  // namespace app
