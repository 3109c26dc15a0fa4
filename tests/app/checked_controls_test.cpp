// The frame's control calls check what they are given: a control of another kind or a name that
// no definition has is said on standard error (a debug build stops there), and the call does
// nothing instead of reading one control's state as another's.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/frame.h"
#include "headless_fixture.h"
#include "program/control_names.h"
#include "program/program.h"

namespace {

class CheckedControlsTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    app::FrameStartUp(program::ProgramWindowDefinitions());
    ASSERT_TRUE(app::LoadWindow(program::names::kMainWindow));
    DrainMessages();
  }
  void Process(const MSG& msg) override { app::ProcessMessage(msg); }

  // The call is reported with `said` in its message; in a release build it then does nothing.
  void ExpectMisuse(const std::function<void()>& call, const std::string& said) {
#ifdef NDEBUG
    testing::internal::CaptureStderr();
    call();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(said), std::string::npos) << said;
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(call(), said);
#endif
  }
};

TEST_F(CheckedControlsTest, AControlOfAnotherKindIsRefusedAndSaid) {
  const base::Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
  ExpectMisuse(
      [] {
        EXPECT_TRUE(
            app::ReadPicture(program::names::kMainWindow, program::names::kSaveDialog).empty());
      },
      "is a common dialog, not a picture box");
  ExpectMisuse(
      [&] { app::SetPicture(program::names::kMainWindow, program::names::kTextBox, jpeg); },
      "is an edit box, not a picture box");
  ExpectMisuse(
      [] {
        EXPECT_TRUE(
            app::ReadText(program::names::kMainWindow, program::names::kPictureBox).empty());
      },
      "is a picture box, not an edit box");
  ExpectMisuse(
      [] { app::SetTimerPeriod(program::names::kMainWindow, program::names::kGenerateButton, 50); },
      "is a button, not a timer");
  // The refused calls left the real controls as they were.
  EXPECT_EQ(app::ReadText(program::names::kMainWindow, program::names::kWidthBox), "150");
  EXPECT_TRUE(app::ReadPicture(program::names::kMainWindow, program::names::kPictureBox).empty());
}

TEST_F(CheckedControlsTest, AMisspeltNameIsSaid) {
  ExpectMisuse([] { EXPECT_TRUE(app::ReadText(program::names::kMainWindow, "编辑框9").empty()); },
               "has no control named");
  ExpectMisuse([] { EXPECT_EQ(app::ControlHandle("mian", program::names::kTextBox), nullptr); },
               "no window is named \"mian\"");
}

TEST_F(CheckedControlsTest, AWindowThatIsNotLoadedGivesNothingQuietly) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(
      app::ControlHandle(program::names::kSplashWindow, program::names::SplashTimer(1).c_str()),
      nullptr);
  app::SetTimerPeriod(program::names::kSplashWindow, program::names::SplashTimer(1), 50);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
