// The program as a screen reader meets it: the real kestrune and chartd on a private X server,
// read and worked over at-spi2-core's accessibility bus with pyatspi (screen_reader.py): the
// splash, the main window's tree with its labels, the buttons' action, the text boxes' editable
// text and context menu, the events of typing and of Tab, and GTK's own message box and save
// dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "accessibility_bus.h"
#include "program_test.h"
#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

const char kDefaultText[] = "https://kestrune.example/";

class ScreenReaderTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    bus_ = std::make_unique<AccessibilityBus>();
    ASSERT_TRUE(bus_->ok()) << "the accessibility bus did not start";
  }
  void TearDown() override {
    bus_.reset();
    ProgramTest::TearDown();
  }

  std::unique_ptr<AccessibilityBus> bus_;
};

TEST_F(ScreenReaderTest, TheMainWindowIsReadAndWorkedThroughItsAccessibleObjects) {
  ProgramUnderTest program(dir_);
  // The splash comes first: a plain window with a name and nothing inside to take the focus.
  std::string windows = ScreenReader({"windows"});
  EXPECT_EQ(windows.rfind("window \"Kestrune\" children=0 ", 0), 0u) << windows;
  EXPECT_EQ(windows.find("focusable"), std::string::npos) << windows;

  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  // Each box is named by the label before it, which is its label-for in turn; the buttons say
  // their action; the picture says it shows nothing yet. Children come in tab order, each label
  // just before its box.
  EXPECT_EQ(ScreenReader({"tree", kMainTitle}),
            "frame \"二维码生成器 Kestrune\"\n"
            "  image \"二维码\" description=\"无图片\"\n"
            "  push button \"生成\" actions=click [focused]\n"
            "  label \"要生成的网址或文本：\" label-for=\"要生成的网址或文本：\"\n"
            "  entry \"要生成的网址或文本：\" labelled-by=\"要生成的网址或文本：\" "
            "text=\"https://kestrune.example/\" [editable]\n"
            "  label \"宽度：\" label-for=\"宽度：\"\n"
            "  entry \"宽度：\" labelled-by=\"宽度：\" text=\"150\" [editable]\n"
            "  label \"高度：\" label-for=\"高度：\"\n"
            "  entry \"高度：\" labelled-by=\"高度：\" text=\"150\" [editable]\n"
            "  push button \"保存\" actions=click\n");

  // A magnifier follows single characters: each lies inside its box, and the text says its font
  // size and colours.
  EXPECT_EQ(ScreenReader({"character", "要生成的网址或文本：", "3"}),
            "inside True\ncharacter at its centre the same\n"
            "run 0-25 bg-color:255,255,255 fg-color:0,0,0 size:9 style:normal weight:400\n");

  // "生成" through its action: the picture of the text in the box, and the image says so.
  EXPECT_EQ(ScreenReader({"image", "二维码"}), "-1x-1 inside False\n");
  EXPECT_EQ(ScreenReader({"press", "生成"}), "click True\n");
  EXPECT_EQ(ScreenReader({"description", "二维码", "图片 150 × 150 像素"}),
            "图片 150 × 150 像素\n");
  // The 150-pixel picture as it shows: cut at the box's inner area, inside its border.
  EXPECT_EQ(ScreenReader({"image", "二维码"}), "148x148 inside True\n");
  EXPECT_EQ(ReadPictureBox(main, kDefaultText), kDefaultText);

  // A text set through the editable-text interface, characters GBK lacks included, is what the
  // next QR code holds.
  const std::string text = "kestrune 无障碍 ♿ é";
  EXPECT_EQ(ScreenReader({"set-text", "要生成的网址或文本：", text}), text + "\n");
  EXPECT_EQ(ScreenReader({"press", "生成"}), "click True\n");
  EXPECT_EQ(ReadPictureBox(main, text), text);

  // Typing is told as it happens: what was inserted or deleted where, and where the caret went.
  // The box has the focus after one Tab from "生成"; End puts the caret after the text.
  const std::string end = std::to_string(std::u16string(u"kestrune 无障碍 ♿ é").size());
  const std::string after = std::to_string(std::stoi(end) + 1);
  EXPECT_EQ(ScreenReader({"watch", "object:text-changed,object:text-caret-moved", "4",
                          "xdotool key --delay 60 Tab End x BackSpace"}),
            "object:text-caret-moved entry \"要生成的网址或文本：\" " + end +
                " 0 \n"
                "object:text-changed:insert entry \"要生成的网址或文本：\" " +
                end +
                " 1 x\n"
                "object:text-caret-moved entry \"要生成的网址或文本：\" " +
                after +
                " 0 \n"
                "object:text-changed:delete entry \"要生成的网址或文本：\" " +
                end + " 1 x\n");

  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

// An empty box tells a screen reader why it is empty, in the same words as standard error.
TEST_F(ScreenReaderTest, AnEmptyBoxSaysWhyInItsDescription) {
  const std::string settings = Path("kestrune.conf");
  std::ofstream(settings) << "chart-base = ftp://127.0.0.1:" << KESTRUNE_CHART_PORT << "\n";
  ProgramUnderTest program(dir_, DirectLaunch{{"KESTRUNE_CONFIG=" + settings}, Path("stderr"), {}});
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  const std::string why = "chart-base (" + settings +
                          " line 1): the scheme \"ftp\" is not https or http; \"生成\" makes no "
                          "picture until this is fixed";
  EXPECT_EQ(ScreenReader({"press", "生成"}), "click True\n");
  EXPECT_EQ(ScreenReader({"description", "二维码", "无图片：" + why}), "无图片：" + why + "\n");
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
  std::ifstream err(Path("stderr"));
  std::string line;
  std::getline(err, line);
  EXPECT_EQ(line, "kestrune: " + why);
}

TEST_F(ScreenReaderTest, TabIsToldAsFocusLeavingOneControlForTheNext) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  EXPECT_EQ(ScreenReader({"watch", "object:state-changed:focused", "8",
                          "xdotool key --delay 100 Tab Tab Tab Tab"}),
            "object:state-changed:focused push button \"生成\" 0 0 \n"
            "object:state-changed:focused entry \"要生成的网址或文本：\" 1 0 \n"
            "object:state-changed:focused entry \"要生成的网址或文本：\" 0 0 \n"
            "object:state-changed:focused entry \"宽度：\" 1 0 \n"
            "object:state-changed:focused entry \"宽度：\" 0 0 \n"
            "object:state-changed:focused entry \"高度：\" 1 0 \n"
            "object:state-changed:focused entry \"高度：\" 0 0 \n"
            "object:state-changed:focused push button \"保存\" 1 0 \n");
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

// A text box's context menu is GTK's own menu: its items, and which are greyed, are read out.
TEST_F(ScreenReaderTest, TheTextBoxesContextMenuIsReadWithWhatCanRun) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  ASSERT_TRUE(OfferSelection("clipboard", "贴"));
  program.Keys("Tab Menu");
  EXPECT_EQ(ScreenReader({"menu"}),
            "menu item \"撤消(U)\" [greyed]\n"
            "separator\n"
            "menu item \"剪切(T)\" [greyed]\n"
            "menu item \"复制(C)\" [greyed]\n"
            "menu item \"粘贴(P)\"\n"
            "menu item \"删除(D)\" [greyed]\n"
            "separator\n"
            "menu item \"全选(A)\"\n");
  program.Keys("Escape Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ScreenReaderTest, TheMessageBoxAndTheSaveDialogAreFoundWithTheFocusAndGiveItBack) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());

  // "保存" with nothing to save: the message box is announced active, its button focused.
  EXPECT_EQ(ScreenReader({"watch", "window:activate", "1", ScreenReaderCommand({"press", "保存"})}),
            "click True\n"
            "window:activate alert \"信息：\" 0 0 信息：\n");
  EXPECT_EQ(ScreenReader({"dialog", "信息："}),
            "alert \"信息：\" [active]\n"
            "focus: push button \"OK\" actions=click [focused]\n"
            "label \"找不到数据，无法保存\"\n");
  // Return closes it and the focus comes back to the main window's first control.
  std::optional<ClientArea> box = program.WaitForWindow("信息：");
  ASSERT_TRUE(box);
  program.Keys("Return");
  EXPECT_TRUE(program.WaitUntilGone(box->id, 5000));
  EXPECT_EQ(ScreenReader({"focused"}), "push button \"生成\" actions=click [focused]\n");

  // With a picture, "保存" opens the file chooser with the focus in its name box.
  EXPECT_EQ(ScreenReader({"press", "生成"}), "click True\n");
  EXPECT_EQ(ScreenReader({"description", "二维码", "图片 150 × 150 像素"}),
            "图片 150 × 150 像素\n");
  EXPECT_EQ(ScreenReader({"watch", "window:activate", "1", ScreenReaderCommand({"press", "保存"})}),
            "click True\n"
            "window:activate file chooser \"另存为\" 0 0 另存为\n");
  std::string dialog = ScreenReader({"dialog", "另存为"});
  EXPECT_EQ(
      dialog.rfind("file chooser \"另存为\" [active]\nfocus: text \"\" labelled-by=\"Name:\"", 0),
      0u)
      << dialog;
  // Esc cancels it (again while the chooser is still busy) and the focus comes back.
  std::optional<ClientArea> chooser = program.WaitForWindow("另存为");
  ASSERT_TRUE(chooser);
  // Esc goes only to the chooser: one pressed just as a slow chooser closes would reach the main
  // window, whose Esc ends the program.
  for (int i = 0; i < 3 && !program.WaitUntilGone(chooser->id, 3000); ++i) {
    if (RunCommand("xdotool getactivewindow") == chooser->id + "\n") program.Keys("Escape");
  }
  EXPECT_EQ(ScreenReader({"focused"}), "push button \"生成\" actions=click [focused]\n");

  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace kestrune_test
