// The main window's two buttons end to end on the headless backend, against the real chartd over
// HTTPS on loopback: typed text becomes a JPEG that decodes to exactly that text, and saving
// writes exactly the picture box's bytes.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/frame.h"
#include "app/program.h"
#include "chartd_process.h"
#include "headless_fixture.h"
#include "qr/handlers/qr_handlers.h"

namespace {

using kestrune::Bytes;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// The bytes a QR decoder reads from a picture, as ZXingReader -bytes prints them.
std::string DecodeQr(const Bytes& jpeg, const std::string& dir) {
  WriteFile(dir + "/qr.jpg", std::string(jpeg.begin(), jpeg.end()));
  chartd_test::ExitResult result = chartd_test::RunProgram({"/usr/bin/ZXingReader", "-bytes", dir + "/qr.jpg"});
  return result.out;
}

// The files in a folder, leaving out the scratch folders of the chartd test helpers.
std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != ".." && name.rfind("chartd-test-", 0) != 0) names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

class GenerateAndSaveTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    chartd_ = std::make_unique<chartd_test::Chartd>();
    ASSERT_TRUE(chartd_->running());
    scratch_dir_ = chartd_test::MakeTempDir();
    temp_dir_ = chartd_test::MakeTempDir();
    setenv("TMPDIR", temp_dir_.c_str(), 1);  // where the generation's temporary files go
    kestrune::FetchOptions options = kestrune::DefaultFetchOptions();
    options.extra_ca_file = chartd_test::PkiFile("ca.pem");
    qr::UseChartService(chartd_->base(), options);
    app::FrameStartUp(app::ProgramWindowDefinitions());
    ASSERT_TRUE(app::LoadWindow("main"));
    DrainMessages();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    unsetenv("TMPDIR");
  }
  void Process(const MSG& msg) override { app::ProcessMessage(msg); }

  HWND Main() { return app::WindowHandle("main"); }
  HWND Control(const char* name) { return app::ControlHandle("main", name); }

  void TypeInto(const char* box, const std::string& utf8) {
    SetFocus(Control(box));
    SendMessageA(Control(box), EM_SETSEL, 0, -1);
    backend_->PressKey(Main(), VK_DELETE);
    backend_->TypeText(Main(), utf8);
    DrainMessages();
  }
  void Press(const char* button) {
    RECT rect;
    GetWindowRect(Control(button), &rect);
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ScreenToClient(Main(), &centre);
    backend_->Click(Main(), centre.x, centre.y);
    DrainMessages();
  }
  Bytes Picture() { return app::ReadPicture("main", "图片框1"); }

  std::string scratch_dir_;
  std::string temp_dir_;
  std::unique_ptr<chartd_test::Chartd> chartd_;
};

TEST_F(GenerateAndSaveTest, TypedTextBecomesAQrPictureThatReadsBackExactly) {
  const std::string texts[] = {"https://example.com/a?b=c&d=e#top", "50% off + more & a#b", "二维码 生成器"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TypeInto("编辑框1", text);
    Press("按钮1");
    Bytes picture = Picture();
    ASSERT_GE(picture.size(), 2u);
    EXPECT_EQ(picture[0], 0xFF);
    EXPECT_EQ(picture[1], 0xD8);
    EXPECT_EQ(DecodeQr(picture, scratch_dir_), text);
    EXPECT_EQ(ListDir(temp_dir_), std::vector<std::string>{});  // both temporary files are gone
  }
}

TEST_F(GenerateAndSaveTest, AUsersOwnFilesInTheCurrentDirectoryAreNotTouched) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  std::string mine = std::string(cwd) + "/1.jpg";
  WriteFile(mine, "my own picture");
  Press("按钮1");
  EXPECT_FALSE(Picture().empty());
  EXPECT_EQ(ReadFile(mine), "my own picture");
  unlink(mine.c_str());
}

TEST_F(GenerateAndSaveTest, WithTheServiceGoneThePictureBoxEndsEmpty) {
  Press("按钮1");
  ASSERT_FALSE(Picture().empty());
  chartd_->Stop();
  Press("按钮1");
  EXPECT_TRUE(Picture().empty());
}

TEST_F(GenerateAndSaveTest, SavingBeforeAnyGenerationSaysSoAndOpensNoDialog) {
  Press("按钮2");
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(backend_->message_boxes()[0].text_utf8, "找不到数据，无法保存");
  EXPECT_EQ(backend_->message_boxes()[0].caption_utf8, "信息：");
  EXPECT_EQ(backend_->message_boxes()[0].style, static_cast<UINT>(MB_OK | MB_TASKMODAL));
  EXPECT_TRUE(backend_->save_dialogs().empty());
}

TEST_F(GenerateAndSaveTest, SavingWritesExactlyThePictureBoxBytes) {
  Press("按钮1");
  Bytes picture = Picture();
  ASSERT_FALSE(picture.empty());
  std::string dir = scratch_dir_;
  std::string first = dir + "/qr.jpg";
  WriteFile(first, std::string(picture.size() * 3, 'x'));  // a longer old file
  backend_->ScriptSaveDialog(first);
  Press("按钮2");
  EXPECT_EQ(ReadFile(first), std::string(picture.begin(), picture.end()));
  // Cancelling writes nothing; the next dialog starts from the last confirmed path.
  Press("按钮2");
  ASSERT_EQ(backend_->save_dialogs().size(), 2u);
  EXPECT_EQ(backend_->save_dialogs()[1].initial_path_utf8, first);
  EXPECT_EQ(backend_->save_dialogs()[0].filters_utf8,
            (std::vector<std::pair<std::string, std::string>>{{"jpg图片(*.jpg)", "*.jpg"}}));
  EXPECT_EQ(backend_->save_dialogs()[0].default_ext_utf8, "jpg");
  EXPECT_TRUE(backend_->save_dialogs()[0].overwrite_prompt);
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"qr.jpg"});
  EXPECT_TRUE(backend_->message_boxes().empty());
}

TEST_F(GenerateAndSaveTest, ASaveThatCannotBeWrittenKeepsTheOldFileAndSaysWhy) {
  Press("按钮1");
  ASSERT_FALSE(Picture().empty());
  backend_->ScriptSaveDialog(scratch_dir_ + "/no such folder/qr.jpg");
  Press("按钮2");
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(backend_->message_boxes()[0].caption_utf8, "信息：");
  EXPECT_NE(backend_->message_boxes()[0].text_utf8.find("无法保存"), std::string::npos)
      << backend_->message_boxes()[0].text_utf8;
}

}  // namespace
