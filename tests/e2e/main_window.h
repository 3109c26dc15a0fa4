// Places in the main window that the end-to-end tests click or read, in client coordinates,
// and what the QR decoder reads from its picture box.
#pragma once

#include <string>

#include "program_under_test.h"

namespace kestrune_test {

// The picture box shows 148 x 148 of its picture.
constexpr int kBoxX = 16, kBoxY = 21, kBoxSide = 148;
constexpr int kTextX = 270, kTextY = 56;  // the text box, 编辑框1
constexpr int kTextLeft = 184, kTextTop = 44, kTextWidth = 188, kTextHeight = 25;
constexpr int kWidthX = 200, kWidthY = 116;        // the width box, 编辑框2, near its left end
constexpr int kGenerateX = 328, kGenerateY = 160;  // "生成"
constexpr int kSaveX = 232, kSaveY = 160;          // "保存"
// The text that the text box holds when the program starts.
constexpr char kInitialText[] = "https://kestrune.example/";

// What the QR decoder reads from the picture box once it shows `expected`, or what it read last
// after ten seconds; screenshots go to `scratch_png`.
std::string ReadPictureBox(const ClientArea& main, const std::string& expected,
                           const std::string& scratch_png);
// The same for the first picture that shows in an empty box, whatever it holds ("" for none).
std::string ReadFirstPicture(const ClientArea& main, const std::string& scratch_png);

}  // namespace kestrune_test
