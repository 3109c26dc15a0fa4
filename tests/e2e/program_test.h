// The fixture of the end-to-end tests: a folder of the test's own where the program runs and
// saves, and the QR code read back from the main window's picture box.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "program_under_test.h"

namespace kestrune_test {

// Places in the main window's client area: the picture box shows 148 x 148 of its picture.
constexpr int kBoxX = 16, kBoxY = 21, kBoxSide = 148;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/kestrune-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // What the QR decoder reads from the picture box once a picture shows there.
  std::string ReadPictureBox(const ClientArea& main, const std::string& expected) {
    std::string read;
    for (int i = 0; i < 50 && read != expected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ScreenShot(Path("box.png"));
      read = DecodeQr(Path("box.png"), main.x + kBoxX, main.y + kBoxY, kBoxSide, kBoxSide);
    }
    return read;
  }

  std::string dir_;
};

}  // namespace kestrune_test
