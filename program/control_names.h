// The names of the program's windows and controls as its definitions give them (UTF-8): written
// here once, for the definitions, the handlers and the tests.
#pragma once

#include <string>

namespace program::names {

inline constexpr char kSplashWindow[] = "splash";
inline constexpr char kMainWindow[] = "main";

// The main window's controls.
inline constexpr char kTextBox[] = "编辑框1";
inline constexpr char kWidthBox[] = "编辑框2";
inline constexpr char kHeightBox[] = "编辑框3";
inline constexpr char kTextLabel[] = "标签1";
inline constexpr char kWidthLabel[] = "标签2";
inline constexpr char kHeightLabel[] = "标签3";
inline constexpr char kGenerateButton[] = "按钮1";
inline constexpr char kSaveButton[] = "按钮2";
inline constexpr char kPictureBox[] = "图片框1";
inline constexpr char kSaveDialog[] = "通用对话框1";

// The splash window's timers "时钟1" to "时钟36".
inline std::string SplashTimer(int k) { return "时钟" + std::to_string(k); }

}  // namespace program::names
