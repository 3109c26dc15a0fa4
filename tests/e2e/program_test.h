// The fixture of the end-to-end tests: a folder of the test's own where the program runs and
// saves, and the QR code read back from the main window's picture box.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main_window.h"
#include "program_under_test.h"

namespace kestrune_test {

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
    return kestrune_test::ReadPictureBox(main, expected, Path("box.png"));
  }

  std::string dir_;
};

}  // namespace kestrune_test
