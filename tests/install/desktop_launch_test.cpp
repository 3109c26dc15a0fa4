// The installed program as a person meets it: started from its desktop entry (gio launch, as a
// menu does) out of a staged install, with a settings file that points it at the staged chartd,
// which systemd-socket-activate starts at the first request, as chartd.socket does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "chartd_process.h"
#include "main_window.h"
#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// The value of a key of the desktop entry's main group.
std::string DesktopEntryValue(const std::string& key) {
  std::istringstream entry(chartd_test::ReadFile(KESTRUNE_DESKTOP_ENTRY));
  for (std::string line; std::getline(entry, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

// The class half of a window's WM_CLASS: WM_CLASS(STRING) = "instance", "Class".
std::string WindowClass(const std::string& window_id) {
  const std::string property = RunCommand("xprop -id " + window_id + " WM_CLASS");
  const size_t end = property.rfind('"');
  const size_t start = end == std::string::npos ? end : property.rfind('"', end - 1);
  return start == std::string::npos ? "" : property.substr(start + 1, end - start - 1);
}

class DesktopLaunchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new XSession();
    // The menu finds `Exec=kestrune` on the PATH, here the staged one first.
    setenv("PATH", (std::string(KESTRUNE_STAGED_BIN) + ":" + std::getenv("PATH")).c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override {
    dir_ = chartd_test::MakeTempDir();
    chartd_ = std::make_unique<chartd_test::Chartd>(std::vector<std::string>{},
                                                    chartd_test::Listen::kSocketActivation);
    ASSERT_TRUE(chartd_->running());
  }

  // The user's settings file, as a person would write it.
  std::string WriteSettings(const std::string& text) {
    const std::string folder = session_->home() + "/config/kestrune";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/kestrune.conf") << text;
    return folder + "/kestrune.conf";
  }

  std::unique_ptr<ProgramUnderTest> Launch() {
    return std::make_unique<ProgramUnderTest>(
        dir_, DesktopLaunch{KESTRUNE_DESKTOP_ENTRY, Path("stderr")});
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static XSession* session_;
  std::string dir_;
  std::unique_ptr<chartd_test::Chartd> chartd_;
};

XSession* DesktopLaunchTest::session_ = nullptr;

TEST_F(DesktopLaunchTest, FromTheMenuTheProgramMakesAndSavesTheQrCodeOfTheTypedText) {
  WriteSettings("chart-base = " + chartd_->base() +
                "\nchart-ca = " + chartd_test::PkiFile("ca.pem") + "\n");
  std::unique_ptr<ProgramUnderTest> program = Launch();
  ClientArea main = program->OpenMainWindow();
  ASSERT_FALSE(main.id.empty()) << chartd_test::ReadFile(Path("stderr"));
  // A desktop ties the window to its entry through this class.
  EXPECT_EQ(WindowClass(main.id), DesktopEntryValue("StartupWMClass"));

  const std::string text = "https://kestrune.example/installed?menu=1";
  program->Click(main, kTextX, kTextY);
  program->Keys("ctrl+a");
  program->Type(text);
  program->Click(main, kGenerateX, kGenerateY);
  EXPECT_EQ(ReadPictureBox(main, text, Path("box.png")), text);
  ASSERT_TRUE(SaveThroughDialog(*program, main, Path("saved.jpg")));
  EXPECT_EQ(DecodeQr(Path("saved.jpg")), text);

  program->Keys("Escape");
  EXPECT_EQ(program->WaitForExit(), 0);
  EXPECT_EQ(chartd_test::ReadFile(Path("stderr")), "");
  // The service was started by its first request, through the handed-over socket.
  EXPECT_EQ(chartd_->Stop().out, "chartd: serving " + chartd_->base() + "\n");
}

// Each click that leaves the box empty says why, so the journal shows the reason beside every try.
TEST_F(DesktopLaunchTest, ABadBaseAddressLeavesTheBoxEmptyAndSaysWhyAtEachClick) {
  const std::string settings =
      WriteSettings("chart-base = ftp://127.0.0.1:" + std::to_string(chartd_->port()) +
                    "\nchart-ca = " + chartd_test::PkiFile("ca.pem") + "\n");
  std::unique_ptr<ProgramUnderTest> program = Launch();
  ClientArea main = program->OpenMainWindow();
  ASSERT_FALSE(main.id.empty()) << chartd_test::ReadFile(Path("stderr"));
  program->Click(main, kTextX, kTextY);
  program->Type("kestrune");
  program->Click(main, kGenerateX, kGenerateY);
  program->Click(main, kGenerateX, kGenerateY);
  // "保存" finds no picture and says so, which it does only for an empty box.
  program->Click(main, kSaveX, kSaveY);
  std::optional<ClientArea> message = program->WaitForWindow("信息：", 5000);
  ASSERT_TRUE(message);
  program->Keys("Return");
  EXPECT_TRUE(program->WaitUntilGone(message->id));
  EXPECT_TRUE(program->running());

  RunCommand("xdotool windowactivate --sync " + main.id);
  program->Keys("Escape");
  EXPECT_EQ(program->WaitForExit(), 0);
  const std::string line = "kestrune: chart-base (" + settings +
                           " line 1): the scheme \"ftp\" is not https or http; \"生成\" makes no "
                           "picture until this is fixed\n";
  EXPECT_EQ(chartd_test::ReadFile(Path("stderr")), line + line);
  // Nothing was asked of the service: it was never started.
  EXPECT_EQ(chartd_->Stop().out, "");
}

}  // namespace
}  // namespace kestrune_test
