// The main window as assistive technology finds it through the layer: each box named by its
// label, the picture box an image that says what it shows, and the focus given back to the
// control that had it when the window is active again after a dialog or another program.
#include "platform/backend/accessibility.h"

#include <gtest/gtest.h>

#include "main_window_fixture.h"
#include "program/control_names.h"

namespace {

using platform::AccessibleRole;
using platform::DescribeAccessible;

class MainWindowAccessibilityTest : public MainWindowTest {};

TEST_F(MainWindowAccessibilityTest, BoxesAreNamedByTheirLabelsAndThePictureSaysWhatItShows) {
  struct Case {
    const char* control;
    AccessibleRole role;
    const char* name;
    const char* label;
  };
  const Case cases[] = {
      {program::names::kTextBox, AccessibleRole::kEntry, "要生成的网址或文本：",
       program::names::kTextLabel},
      {program::names::kWidthBox, AccessibleRole::kEntry, "宽度：", program::names::kWidthLabel},
      {program::names::kHeightBox, AccessibleRole::kEntry, "高度：", program::names::kHeightLabel},
      {program::names::kGenerateButton, AccessibleRole::kPushButton, "生成", nullptr},
      {program::names::kPictureBox, AccessibleRole::kImage, "二维码", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    std::optional<platform::AccessibleInfo> info = DescribeAccessible(Control(c.control));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->role, c.role);
    EXPECT_EQ(info->name_utf8, c.name);
    EXPECT_EQ(info->labelled_by, c.label != nullptr ? Control(c.label) : nullptr);
  }
  EXPECT_EQ(DescribeAccessible(Control(program::names::kPictureBox))->description_utf8, "无图片");
  TypeInto(program::names::kWidthBox, "120");
  TypeInto(program::names::kHeightBox, "90");
  Press(program::names::kGenerateButton);
  EXPECT_EQ(DescribeAccessible(Control(program::names::kPictureBox))->description_utf8,
            "图片 120 × 90 像素");
}

TEST_F(MainWindowAccessibilityTest, TheFocusComesBackAfterTheMessageBoxAndAfterAnotherProgram) {
  // "保存" with nothing to save: the box is answered at once here; "保存" had the focus.
  Press(program::names::kSaveButton);
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(GetFocus(), Control(program::names::kSaveButton));

  // The native window loses the keyboard and gets it back.
  auto native_focus = [&](platform::EventKind kind) {
    platform::BackendEvent event;
    event.kind = kind;
    event.window = Main();
    backend_->Inject(event);
    DrainMessages();
  };
  SetFocus(Control(program::names::kWidthBox));
  native_focus(platform::EventKind::kFocusOut);
  EXPECT_EQ(GetFocus(), nullptr);
  native_focus(platform::EventKind::kFocusIn);
  EXPECT_EQ(GetFocus(), Control(program::names::kWidthBox));
}

}  // namespace
