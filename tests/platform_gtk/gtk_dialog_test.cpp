// The message box and the save dialog on a real X server, answered with xdotool while the
// layer's nested message loop keeps timers running.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gtk_fixture.h"
#include "platform/win32/comdlg.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

constexpr DWORD kFixedCaption = WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_VISIBLE;
// "找不到数据，无法保存" and "信息：" in GBK.
constexpr char kTextGbk[] =
    "\xd5\xd2\xb2\xbb\xb5\xbd\xca\xfd\xbe\xdd\xa3\xac\xce\xde\xb7\xa8\xb1\xa3\xb4\xe6";
constexpr char kCaptionGbk[] = "\xd0\xc5\xcf\xa2\xa3\xba";

// Waits for a window with this title, then sends it keys (one xdotool "key" argument each).
std::string AnswerWith(const std::string& title, const std::string& actions) {
  return "timeout 10 xdotool search --sync --onlyvisible --name '^" + title +
         "$' >/dev/null && sleep 0.4 && " + actions;
}

class GtkDialogTest : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    folder_ =
        std::filesystem::temp_directory_path() / ("kestrune-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    GtkBackendTest::TearDown();
  }

  // Runs the save dialog as the program does: JPEG filter, default extension, ask to replace.
  BOOL RunSaveDialog(char* path, DWORD size) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = top_;
    ofn.lpstrFilter = "JPEG (*.jpg)\0*.jpg\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = size;
    ofn.lpstrTitle = "Save QR";
    ofn.lpstrDefExt = "jpg";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    return GetSaveFileNameA(&ofn);
  }

  std::filesystem::path folder_;
  HWND top_ = nullptr;
};

void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
  GtkBackendTest::seen().push_back({nullptr, WM_TIMER, 0, 0});
}

TEST_F(GtkDialogTest, MessageBoxKeepsTimersRunningAndReturnAnswersIt) {
  top_ = MakeTop("owner", kFixedCaption, 0, 100, 100, 300, 200);
  ASSERT_FALSE(WaitForXWindow("owner").empty());
  SetTimer(nullptr, 0, 20, CountTick);
  BackgroundCommand answer(AnswerWith("信息：", "sleep 0.3 && xdotool key Return"));
  EXPECT_EQ(MessageBoxA(nullptr, kTextGbk, kCaptionGbk, MB_OK | MB_TASKMODAL), IDOK);
  EXPECT_EQ(answer.Wait(), 0);
  // At least 0.7 s passed with the box open: timers fired all along.
  EXPECT_GE(SeenOf(WM_TIMER).size(), 10u);
  EXPECT_TRUE(IsWindowEnabled(top_));
  EXPECT_TRUE(WaitForXWindow("信息：", 300).empty());
}

// The box asks the window manager for a fixed dialog, as GTK's own fixed dialogs do: the dialog
// type and a minimum size equal to its maximum. The window manager then offers no maximising
// and no resizing (it keeps drawing its minimise and maximise buttons all the same).
TEST_F(GtkDialogTest, MessageBoxIsAFixedDialogToTheWindowManager) {
  top_ = MakeTop("owner", kFixedCaption, 0, 100, 100, 300, 200);
  ASSERT_FALSE(WaitForXWindow("owner").empty());
  const std::filesystem::path props = folder_ / "message-box.props";
  std::string read_and_answer =
      "xprop -id $(xdotool search --onlyvisible --name '^信息：$' | head -1) > ";
  read_and_answer.append(props.string()).append(" && xdotool key Return");
  BackgroundCommand answer(AnswerWith("信息：", read_and_answer));
  EXPECT_EQ(MessageBoxA(nullptr, kTextGbk, kCaptionGbk, MB_OK | MB_TASKMODAL), IDOK);
  ASSERT_EQ(answer.Wait(), 0);
  std::ifstream in(props);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
      << text;
  const size_t min_at = text.find("program specified minimum size: ");
  const size_t max_at = text.find("program specified maximum size: ");
  ASSERT_NE(min_at, std::string::npos) << text;
  ASSERT_NE(max_at, std::string::npos) << text;
  auto size_at = [&](size_t at) {
    const size_t start = text.find(": ", at) + 2;
    return text.substr(start, text.find('\n', start) - start);
  };
  EXPECT_EQ(size_at(min_at), size_at(max_at));
  EXPECT_NE(text.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << text;
  EXPECT_EQ(text.find("_NET_WM_ACTION_MAXIMIZE_HORZ"), std::string::npos) << text;
  EXPECT_EQ(text.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << text;
}

TEST_F(GtkDialogTest, MessageBoxReturnsWhenAnsweredEvenWithNothingElseGoingOn) {
  // No timer and no other input: the answer alone must end the box's message loop. Pointer
  // motion over the owner window 4 s later unblocks a loop that missed it, so the test fails
  // rather than hanging.
  top_ = MakeTop("owner", kFixedCaption, 0, 100, 100, 300, 200);
  std::string id = WaitForXWindow("owner");
  ASSERT_FALSE(id.empty());
  BackgroundCommand answer(AnswerWith("信息：", "xdotool key Return") +
                           " && sleep 4 && xdotool mousemove --window " + id +
                           " 5 5 mousemove --window " + id + " 9 9");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MessageBoxA(nullptr, kTextGbk, kCaptionGbk, MB_OK | MB_TASKMODAL), IDOK);
  // Had the loop missed the answer, only the pointer moved 4 s later would have ended it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
}

TEST_F(GtkDialogTest, SaveDialogAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  top_ = MakeTop("owner", kFixedCaption, 0, 100, 100, 300, 200);
  ASSERT_FALSE(WaitForXWindow("owner").empty());
  SetTimer(nullptr, 0, 20, CountTick);
  std::string typed = (folder_ / "qr").string();
  // The chooser looks the typed folder up before it accepts a Return: a person's pause.
  const std::string answer =
      "xdotool key ctrl+a && xdotool type '" + typed + "' && sleep 1 && xdotool key Return";
  char path[260] = "";

  {
    BackgroundCommand user(AnswerWith("Save QR", answer));
    ASSERT_TRUE(RunSaveDialog(path, sizeof(path)));
    EXPECT_EQ(user.Wait(), 0);
  }
  EXPECT_EQ(std::string(path), typed + ".jpg");
  EXPECT_GE(SeenOf(WM_TIMER).size(), 5u);

  // The name as typed does not exist, the name with ".jpg" does: the user is asked, and
  // Return (replace) confirms. The question is answered once it shows: a fixed pause lost the
  // answer to a busy machine, and the chooser then waited for ever.
  std::ofstream(typed + ".jpg") << "old";
  const std::string windows_shown =
      "$(xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null | wc -l)";
  const std::string ask = "shown=" + windows_shown + " && " + answer +
                          " && for i in $(seq 100); do [ " + windows_shown +
                          " -gt $shown ] && break; sleep 0.1; done && sleep 0.2";
  {
    BackgroundCommand user(AnswerWith("Save QR", ask + " && xdotool key Return"));
    ASSERT_TRUE(RunSaveDialog(path, sizeof(path)));
    EXPECT_EQ(user.Wait(), 0);
  }
  EXPECT_EQ(std::string(path), typed + ".jpg");

  // Escape on the question goes back to the dialog; Escape there cancels and keeps the path.
  std::strcpy(path, "/kept/name.jpg");
  {
    BackgroundCommand user(AnswerWith(
        "Save QR", ask + " && xdotool key Escape" + " && sleep 0.5 && xdotool key Escape"));
    EXPECT_FALSE(RunSaveDialog(path, sizeof(path)));
    EXPECT_EQ(user.Wait(), 0);
  }
  EXPECT_EQ(std::string(path), "/kept/name.jpg");
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
}  // namespace kestrune_test
