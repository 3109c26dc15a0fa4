// The program on a screen of twice the density (GDK_SCALE=2): the windows keep their size in
// the program's own pixels, text is drawn with twice the detail rather than enlarged, the QR
// picture is enlarged pixel by pixel, clicks land where the controls show, and the saved JPEG is
// the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "main_window.h"
#include "program_test.h"
#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// The label above the text box, "要生成的网址或文本：", in client coordinates.
constexpr int kLabelX = 184, kLabelY = 16, kLabelWidth = 120, kLabelHeight = 24;

// How steep the edges of a grey picture are: the mean size of the steps between neighbouring
// pixels of a row, each step weighted by its size. A sharp edge is one big step; the same edge
// enlarged with smoothing is two half steps, which scores half.
double EdgeSteepness(const std::string& grey, int width) {
  double sum = 0, sum_of_squares = 0;
  for (size_t i = 0; i + 1 < grey.size(); ++i) {
    if ((i + 1) % width == 0) continue;  // the row ends
    double step = static_cast<unsigned char>(grey[i + 1]) - static_cast<unsigned char>(grey[i]);
    sum += std::abs(step);
    sum_of_squares += step * step;
  }
  return sum > 0 ? sum_of_squares / sum : 0;
}

// A part of a screenshot in grey levels, enlarged `times` with smoothing (as a picture drawn at
// one density and shown at another is).
std::string GreyPart(const std::string& png, int x, int y, int w, int h, int times) {
  return RunCommand("convert " + ShellQuote(png) + " -crop " + std::to_string(w) + "x" +
                    std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                    " +repage -colorspace Gray -filter Triangle -resize " +
                    std::to_string(100 * times) + "% -depth 8 gray:-");
}

// GDK_SCALE for the programs started while it lives.
class ScreenDensity {
 public:
  explicit ScreenDensity(int scale) { setenv("GDK_SCALE", std::to_string(scale).c_str(), 1); }
  ~ScreenDensity() { unsetenv("GDK_SCALE"); }
};

// The colours of a part of a screenshot, each once.
std::set<std::string> ColoursOf(const std::string& png, const ClientArea& part) {
  std::string pixels = PixelsOf(png, part.x, part.y, part.width, part.height);
  std::set<std::string> colours;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) colours.insert(pixels.substr(i, 3));
  return colours;
}

// How many of the 2 x 2 squares that tile a part of a screenshot hold more than one colour.
int MixedSquares(const std::string& png, const ClientArea& part) {
  std::string pixels = PixelsOf(png, part.x, part.y, part.width, part.height);
  auto at = [&](int x, int y) {
    return pixels.substr((static_cast<size_t>(y) * part.width + x) * 3, 3);
  };
  int mixed = 0;
  for (int y = 0; y + 1 < part.height; y += 2) {
    for (int x = 0; x + 1 < part.width; x += 2) {
      const std::string corner = at(x, y);
      if (at(x + 1, y) != corner || at(x, y + 1) != corner || at(x + 1, y + 1) != corner) ++mixed;
    }
  }
  return mixed;
}

bool SameBytes(const std::string& a, const std::string& b) {
  int status = -1;
  RunCommand("cmp -s " + ShellQuote(a) + " " + ShellQuote(b), &status);
  return status == 0;
}

// Types `text` into the text box and presses "生成", both by clicking where they show at
// `scale` times the density; the QR decoder's reading of the picture box, once it holds `text`.
std::string Generate(ProgramUnderTest& program, const ClientArea& main, int scale,
                     const std::string& text, const std::string& png) {
  program.Click(main, scale * kTextX, scale * kTextY);
  program.Keys("ctrl+a");
  program.Type(text);
  program.Click(main, scale * kGenerateX, scale * kGenerateY);
  std::string read;
  WaitUntil(10000, [&] {
    ScreenShot(png);
    read = DecodeQr(png, main.x + scale * kBoxX, main.y + scale * kBoxY, scale * kBoxSide,
                    scale * kBoxSide);
    return read == text;
  });
  return read;
}

TEST_F(ProgramTest, AtTwiceTheDensityTheQrStaysSharpTheTextIsCrispAndClicksLand) {
  const std::string text = "crisp at 2x";
  // The usual density first, for comparison: the picture's own colours (those of the JPEG,
  // compression noise included) and the label.
  std::set<std::string> colours_1x;
  std::string label_1x;
  {
    ProgramUnderTest program(dir_);
    ClientArea main = program.OpenMainWindow();
    ASSERT_FALSE(main.id.empty());
    ASSERT_EQ(Generate(program, main, 1, text, Path("1x.png")), text);
    colours_1x =
        ColoursOf(Path("1x.png"), {main.id, main.x + kBoxX, main.y + kBoxY, kBoxSide, kBoxSide});
    label_1x =
        GreyPart(Path("1x.png"), main.x + kLabelX, main.y + kLabelY, kLabelWidth, kLabelHeight, 2);
    ASSERT_TRUE(SaveThroughDialog(program, main, Path("1x.jpg")));
  }

  ScreenDensity twice(2);
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  EXPECT_EQ(main.width, 392 * 2);
  EXPECT_EQ(main.height, 200 * 2);
  // The clicks found the text box and "生成".
  EXPECT_EQ(Generate(program, main, 2, text, Path("2x.png")), text);

  // Each pixel of the picture is a 2 x 2 square of its own colour: nothing blends neighbours.
  ClientArea box{main.id, main.x + 2 * kBoxX, main.y + 2 * kBoxY, 2 * kBoxSide, 2 * kBoxSide};
  EXPECT_EQ(MixedSquares(Path("2x.png"), box), 0);
  const std::set<std::string> colours_2x = ColoursOf(Path("2x.png"), box);
  EXPECT_TRUE(colours_2x == colours_1x)
      << colours_2x.size() << " colours, " << colours_1x.size() << " at the usual density";

  // The saved picture is the same file.
  ASSERT_TRUE(SaveThroughDialog(program, main, Path("2x.jpg"), 2));
  EXPECT_TRUE(SameBytes(Path("1x.jpg"), Path("2x.jpg")));

  // The label's edges are steeper than those of the usual label enlarged.
  const std::string label_2x = GreyPart(Path("2x.png"), main.x + 2 * kLabelX, main.y + 2 * kLabelY,
                                        2 * kLabelWidth, 2 * kLabelHeight, 1);
  ASSERT_EQ(label_2x.size(), label_1x.size());
  EXPECT_GT(EdgeSteepness(label_2x, 2 * kLabelWidth),
            1.4 * EdgeSteepness(label_1x, 2 * kLabelWidth));
}

}  // namespace
}  // namespace kestrune_test
