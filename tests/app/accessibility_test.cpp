// The main window as assistive technology finds it through the layer: each box named by its
// label, the picture box an image that says what it shows, and the focus given back to the
// control that had it when the window is active again after a dialog or another program.
#include "platform/backend/accessibility.h"

#include <gtest/gtest.h>

#include "main_window_fixture.h"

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
      {"编辑框1", AccessibleRole::kEntry, "要生成的网址或文本：", "标签1"},
      {"编辑框2", AccessibleRole::kEntry, "宽度：", "标签2"},
      {"编辑框3", AccessibleRole::kEntry, "高度：", "标签3"},
      {"按钮1", AccessibleRole::kPushButton, "生成", nullptr},
      {"图片框1", AccessibleRole::kImage, "二维码", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    std::optional<platform::AccessibleInfo> info = DescribeAccessible(Control(c.control));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->role, c.role);
    EXPECT_EQ(info->name_utf8, c.name);
    EXPECT_EQ(info->labelled_by, c.label != nullptr ? Control(c.label) : nullptr);
  }
  EXPECT_EQ(DescribeAccessible(Control("图片框1"))->description_utf8, "无图片");
  TypeInto("编辑框2", "120");
  TypeInto("编辑框3", "90");
  Press("按钮1");
  EXPECT_EQ(DescribeAccessible(Control("图片框1"))->description_utf8, "图片 120 × 90 像素");
}

TEST_F(MainWindowAccessibilityTest, TheFocusComesBackAfterTheMessageBoxAndAfterAnotherProgram) {
  // "保存" with nothing to save: the box is answered at once here; "保存" had the focus.
  Press("按钮2");
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(GetFocus(), Control("按钮2"));

  // The native window loses the keyboard and gets it back.
  auto native_focus = [&](platform::EventKind kind) {
    platform::BackendEvent event;
    event.kind = kind;
    event.window = Main();
    backend_->Inject(event);
    DrainMessages();
  };
  SetFocus(Control("编辑框2"));
  native_focus(platform::EventKind::kFocusOut);
  EXPECT_EQ(GetFocus(), nullptr);
  native_focus(platform::EventKind::kFocusIn);
  EXPECT_EQ(GetFocus(), Control("编辑框2"));
}

}  // namespace
