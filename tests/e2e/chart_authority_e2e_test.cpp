// The chart service's authority named in the user's settings by a path in Chinese: the program
// trusts it and the QR code shows; when the folder cannot be read, the box stays empty and one
// line on standard error says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "program_test.h"
#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits up to ten seconds for `text` in the file.
bool WaitForText(const std::string& path, const std::string& text) {
  for (int i = 0; i < 100; ++i) {
    if (ReadAll(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class ChartAuthorityTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    home_ = Path("用户");
    folder_ = home_ + "/证书";
    std::filesystem::create_directories(folder_);
    std::filesystem::create_directories(home_ + "/.config/kestrune");
    std::filesystem::copy_file(std::string(KESTRUNE_PKI_DIR) + "/ca.pem", folder_ + "/ca.pem");
    std::ofstream(home_ + "/.config/kestrune/kestrune.conf")
        << "chart-base = https://127.0.0.1:" << KESTRUNE_CHART_PORT << "\n"
        << "chart-ca = " << folder_ << "/ca.pem\n";
    // Readable by anyone but the folder under test: the unprivileged run needs its way in.
    for (const std::string& path : {dir_, home_, home_ + "/.config", home_ + "/.config/kestrune"}) {
      chmod(path.c_str(), 0755);
    }
  }

  DirectLaunch Launch() const {
    return {{"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config", "KESTRUNE_CONFIG="},
            Path("stderr.txt"),
            {}};
  }

  std::string home_;
  std::string folder_;
};

TEST_F(ChartAuthorityTest, AnAuthorityInAFolderNamedInChineseIsTrusted) {
  ProgramUnderTest program(dir_, Launch());
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  program.Click(main, kGenerateX, kGenerateY);
  EXPECT_EQ(ReadPictureBox(main, kInitialText), kInitialText) << ReadAll(Path("stderr.txt"));
  EXPECT_EQ(ReadAll(Path("stderr.txt")).find("kestrune:"), std::string::npos);
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

// Run as an unprivileged user, for whom a folder without permissions cannot be read (root
// could read it all the same).
TEST_F(ChartAuthorityTest, AnUnreadableAuthorityFolderLeavesTheBoxEmptyAndSaysWhy) {
  chmod(folder_.c_str(), 0);
  DirectLaunch launch = Launch();
  launch.launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  ProgramUnderTest program(dir_, launch);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  program.Click(main, kGenerateX, kGenerateY);
  const std::string line = "证书/ca.pem\": permission denied";
  ASSERT_TRUE(WaitForText(Path("stderr.txt"), line)) << ReadAll(Path("stderr.txt"));
  EXPECT_EQ(ReadPictureBox(main, ""), "");
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
  chmod(folder_.c_str(), 0755);
}

}  // namespace
}  // namespace kestrune_test
