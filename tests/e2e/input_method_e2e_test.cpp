// Chinese typed through the desktop's input method, as a person types it: pinyin composed into
// the text box (with ibus and with fcitx5), the keys that the input method takes during a
// composition (Esc, Enter, Backspace), the candidate window at the caret, and no composition
// left behind when the focus moves to another box.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "input_method_session.h"
#include "main_window.h"
#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

const std::string kInitial = kInitialText;

// Where the drawing of a line of text ends: its rightmost and its lowest pixel unlike the
// background (-1 when there is none), leaving out pixels inside `hidden`.
struct Ink {
  int right = -1;
  int bottom = -1;
};

Ink InkIn(const std::string& png, int x, int y, int w, int h, const ClientArea& hidden = {}) {
  const std::string pixels = PixelsOf(png, x, y, w, h);
  Ink ink;
  if (pixels.size() != static_cast<size_t>(w * h * 3)) return ink;
  auto at = [&](int col, int row) {
    return pixels.substr(static_cast<size_t>((row * w + col) * 3), 3);
  };
  const std::string background = at(0, 0);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int sx = x + col, sy = y + row;
      if (sx >= hidden.x && sx < hidden.x + hidden.width && sy >= hidden.y &&
          sy < hidden.y + hidden.height) {
        continue;
      }
      if (at(col, row) == background) continue;
      ink.right = std::max(ink.right, sx);
      ink.bottom = std::max(ink.bottom, sy);
    }
  }
  return ink;
}

// How many pixels two pictures of the same rectangle (three bytes a pixel) differ in.
int PixelsThatDiffer(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return -1;
  int differ = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3) differ += a.compare(i, 3, b, i, 3) != 0;
  return differ;
}

class InputMethodTest : public ::testing::TestWithParam<InputMethod> {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/kestrune-ime-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    session_ = std::make_unique<InputMethodSession>(GetParam());
    ASSERT_EQ(session_->Start(), "");
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Opens the main window, clicks into the text box, runs `keys` there and switches pinyin on
  // for the window; the main window's place, or an empty id when any step failed.
  ClientArea OpenTextBox(ProgramUnderTest& program, const std::string& keys) {
    ClientArea main = program.OpenMainWindow();
    if (main.id.empty()) return main;
    program.Click(main, kTextX, kTextY);
    program.Keys(keys);
    if (!session_->ActivatePinyin()) {
      ADD_FAILURE() << NameOf(GetParam()) << " has no input context of the window with pinyin on";
      return {};
    }
    return main;
  }

  // The candidate window once it shows, within ten seconds.
  std::optional<ClientArea> WaitForCandidateWindow() {
    std::string id;
    WaitUntil(10000, [&] { return !(id = session_->VisibleCandidateWindow()).empty(); });
    return id.empty() ? std::nullopt : WindowArea(id);
  }

  // The candidate window's place, with a screenshot taken while it stays there: the same just
  // before and after the shot and in the look before (the input method may still be taking in
  // the last keys and move it); nothing when it does not settle within ten seconds.
  std::optional<ClientArea> SteadyCandidateWindow(const std::string& png) {
    auto same = [](const std::optional<ClientArea>& a, const std::optional<ClientArea>& b) {
      return a && b && a->x == b->x && a->y == b->y && a->width == b->width &&
             a->height == b->height;
    };
    std::optional<ClientArea> last, steady;
    WaitUntil(10000, [&] {
      std::optional<ClientArea> before_shot = WindowArea(session_->VisibleCandidateWindow());
      ScreenShot(png);
      std::optional<ClientArea> now = WindowArea(session_->VisibleCandidateWindow());
      if (same(now, before_shot) && same(now, last)) steady = now;
      last = now;
      return steady.has_value();
    });
    return steady;
  }

  // The text box's text, exactly: "生成" makes a QR code of it in the empty picture box, which
  // is decoded.
  std::string TextBoxText(ProgramUnderTest& program, const ClientArea& main) {
    program.Click(main, kGenerateX, kGenerateY);
    return ReadFirstPicture(main, Path("box.png"));
  }

  std::string dir_;
  std::unique_ptr<InputMethodSession> session_;
};

TEST_P(InputMethodTest, PinyinAndSpaceTypeChineseThatTheQrCodeHolds) {
  ProgramUnderTest program(dir_);
  ClientArea main = OpenTextBox(program, "ctrl+a BackSpace");
  ASSERT_FALSE(main.id.empty());
  program.Type("zhongwen");
  // A busy machine or an engine loading its dictionary at the first key may still be composing
  // when "生成" is clicked; the candidates show while it composes and go once space commits.
  ASSERT_TRUE(WaitForCandidateWindow()) << "no composition started";
  program.Keys("space");
  EXPECT_TRUE(WaitUntil(10000, [&] { return session_->VisibleCandidateWindow().empty(); }))
      << "space did not end the composition";
  EXPECT_EQ(TextBoxText(program, main), "中文");
}

TEST_P(InputMethodTest, KeysDuringACompositionGoToTheInputMethodNotToTheWindow) {
  struct Case {
    const char* name;
    const char* typed;
    const char* keys;
    std::string text;  // the text box's text afterwards
  };
  const Case cases[] = {
      // A plain Esc closes the main window.
      {"Esc cancels the composition", "zhong", "Escape", kInitial},
      // Both pinyin engines commit the letters as typed; Enter reaches no button.
      {"Enter commits the letters", "zhong", "Return", kInitial + "zhong"},
      // A Backspace that reached the box would take the "/" before the composition.
      {"Backspace takes a letter of the composition", "zhongw", "BackSpace Escape", kInitial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramUnderTest program(dir_);
    ClientArea main = OpenTextBox(program, "End");
    ASSERT_FALSE(main.id.empty());
    program.Type(c.typed);
    EXPECT_TRUE(WaitForCandidateWindow()) << "no composition started";
    program.Keys(c.keys);
    // Had the keys reached the window, it would close or a picture would show within a second.
    if (program.WaitForExit(1000) != -1) {
      ADD_FAILURE() << "the main window closed";
      continue;
    }
    ScreenShot(Path("box.png"));
    EXPECT_EQ(DecodeQr(Path("box.png"), main.x + kBoxX, main.y + kBoxY, kBoxSide, kBoxSide), "")
        << "a button was pressed";
    EXPECT_EQ(TextBoxText(program, main), c.text);
  }
}

TEST_P(InputMethodTest, TheCandidateWindowOpensUnderTheCompositionAtTheCaret) {
  ProgramUnderTest program(dir_);
  // "https://" is left: the composition starts well inside the box, away from its edges.
  std::string keys = "End";
  for (int i = 0; i < 17; ++i) keys += " BackSpace";
  ClientArea main = OpenTextBox(program, keys);
  ASSERT_FALSE(main.id.empty());
  const int x = main.x + kTextLeft + 3, y = main.y + kTextTop + 3;
  const int w = kTextWidth - 6, h = kTextHeight - 6;
  ScreenShot(Path("before.png"));
  const Ink before = InkIn(Path("before.png"), x, y, w, h);
  ASSERT_GE(before.right, x) << "the text box shows no text";

  program.Type("zhong");
  ASSERT_TRUE(WaitForCandidateWindow()) << "no candidate window opened";
  std::optional<ClientArea> candidates = SteadyCandidateWindow(Path("after.png"));
  ASSERT_TRUE(candidates) << "the candidate window does not stay in one place";
  const Ink after = InkIn(Path("after.png"), x, y, w, h, *candidates);
  EXPECT_GT(after.right, before.right + 6) << "the composition is not drawn in the text box";
  // The composition is drawn from where the text ended on to the caret; the window's left edge
  // lies along it. On the way "zho" was "中哦", one character wider than "中": ibus's panel
  // sometimes stays where that caret was.
  EXPECT_GE(candidates->x, before.right - 4);
  EXPECT_LE(candidates->x, after.right + 16);
  // Its top edge is at the foot of the line: not over the text, not far below the box.
  EXPECT_GE(candidates->y, before.bottom - 2);
  EXPECT_LE(candidates->y, main.y + kTextTop + kTextHeight + 6);
}

TEST_P(InputMethodTest, MovingTheFocusToAnotherBoxLeavesNoCompositionBehind) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  const int x = main.x + kTextLeft, y = main.y + kTextTop;
  // The text box without the focus, as it shows again once "生成" has it.
  ScreenShot(Path("before.png"));
  const std::string unfocused = PixelsOf(Path("before.png"), x, y, kTextWidth, kTextHeight);
  main = OpenTextBox(program, "End");
  ASSERT_FALSE(main.id.empty());
  program.Type("zhong");
  EXPECT_TRUE(WaitForCandidateWindow()) << "no composition started";

  program.Click(main, kWidthX, kWidthY);
  EXPECT_TRUE(WaitUntil(5000, [&] { return session_->VisibleCandidateWindow().empty(); }))
      << "the composition went on in the width box";
  program.Keys("ctrl+a ctrl+c");
  EXPECT_EQ(ReadSelection("clipboard"), "150") << "the width box";
  // The text box keeps its text; the composition may have been committed there, its own box.
  const std::string text = TextBoxText(program, main);
  EXPECT_TRUE(text == kInitial || text == kInitial + "中" || text == kInitial + "zhong") << text;
  if (text == kInitial) {
    ScreenShot(Path("after.png"));
    const std::string now = PixelsOf(Path("after.png"), x, y, kTextWidth, kTextHeight);
    EXPECT_EQ(PixelsThatDiffer(now, unfocused), 0)
        << "the dropped composition is still drawn in the text box";
  }
}

// An input method that dies in the middle of a composition: the box keeps what was committed,
// the composition is gone (keys the dying module still held may come through as plain letters),
// and plain typing goes on.
TEST_P(InputMethodTest, AnInputMethodThatDiesMidCompositionLeavesTheBoxWorking) {
  ProgramUnderTest program(dir_);
  ClientArea main = OpenTextBox(program, "ctrl+a BackSpace");
  ASSERT_FALSE(main.id.empty());
  program.Type("ni");
  program.Keys("space");
  program.Type("zhong");
  ASSERT_TRUE(SteadyCandidateWindow(Path("composing.png"))) << "no composition settled";
  session_->KillDaemon();
  program.Type("abc");
  const std::string text = TextBoxText(program, main);
  EXPECT_EQ(text.rfind("你", 0), 0u) << text;
  EXPECT_TRUE(text.size() >= 3 && text.compare(text.size() - 3, 3, "abc") == 0) << text;
  EXPECT_TRUE(program.running());
}

std::string NameOfParam(const ::testing::TestParamInfo<InputMethod>& info) {
  return NameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(, InputMethodTest,
                         ::testing::Values(InputMethod::kIbus, InputMethod::kFcitx5), NameOfParam);

}  // namespace
}  // namespace kestrune_test
