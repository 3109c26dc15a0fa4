// The module path and the current directory (the frame's start-up moving into the executable's
// folder is tested with the frame).
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win32/kernel.h"
#include "tests/platform/kernel_test_folder.h"

namespace {

// Puts the process's current directory back after each test.
class CurrentDirectoryTest : public KernelTestFolder {
 protected:
  void SetUp() override {
    KernelTestFolder::SetUp();
    saved_ = std::filesystem::current_path();
  }
  void TearDown() override {
    // The process leaves the test folder before the base class deletes it. The other way round, it
    // would sit in a removed directory, where looking up the current path fails.
    std::filesystem::current_path(saved_);
    KernelTestFolder::TearDown();
  }

  // Asks twice: a size of 0 returns the room needed with the NUL, and the second call returns the
  // length without it. For "/tmp" that is 5, then 4, and the final resize drops the NUL from the
  // string.
  static std::string CurrentDirectory() {
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    std::string path(needed, '\0');
    EXPECT_EQ(GetCurrentDirectoryA(needed, path.data()), needed - 1);
    path.resize(needed - 1);
    return path;
  }

  std::filesystem::path saved_;
};

// Compares device and inode rather than text, because stat follows links and /proc/self/exe is a
// link to the executable. A path that cannot be read makes the result false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

TEST(GetModuleFileNameA, IsTheRunningExecutable) {
  char path[4096];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  ASSERT_GT(length, 0u);
  EXPECT_EQ(length, std::strlen(path));
  EXPECT_EQ(path[0], '/');
  EXPECT_TRUE(SameFile(path, "/proc/self/exe"));
  EXPECT_EQ(access(path, X_OK), 0);

  HMODULE self = GetModuleHandleA(nullptr);
  ASSERT_NE(self, nullptr);
  char again[4096];
  // The handle for the running program and a null handle must give the same path.
  EXPECT_EQ(GetModuleFileNameA(self, again, sizeof(again)), length);
  EXPECT_STREQ(again, path);
  EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
}

TEST(GetModuleFileNameA, TruncatesToTheBufferWithATerminatingZero) {
  char full[4096];
  // A path of exactly 5 characters would still fit the 6-byte buffer below, so it has to be longer
  // to be cut.
  ASSERT_GT(GetModuleFileNameA(nullptr, full, sizeof(full)), 5u);
  char small[6];
  // The filler makes a missing terminator visible, as the comparison below expects the string to
  // stop after 5 characters.
  std::memset(small, 'x', sizeof(small));
  // A cut path returns the full buffer size, 6, although only 5 characters and the NUL were
  // stored.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), 6u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), std::string(full, 5));
}

TEST_F(CurrentDirectoryTest, RoundTripsWithBothSeparatorsAndGbkNames) {
  // The system reports the current directory with links resolved, so the expected path must be
  // resolved as well.
  std::string real = std::filesystem::canonical(folder_).string();
  // On disk the name is UTF-8; the call below passes the same name in GBK, and the answer must
  // come back in GBK with forward slashes.
  ASSERT_EQ(mkdir((real + "/\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81").c_str(), 0700), 0);  // 二维码
  std::string gbk = real + "\\\xB6\xFE\xCE\xAC\xC2\xEB";
  ASSERT_TRUE(SetCurrentDirectoryA(gbk.c_str()));
  EXPECT_EQ(CurrentDirectory(), real + "/\xB6\xFE\xCE\xAC\xC2\xEB");
  // A null buffer is accepted only with size 0, the length query.
  EXPECT_EQ(GetCurrentDirectoryA(3, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  char small[4];
  // Too small a buffer returns the size needed with the NUL, one more than the length a successful
  // call returns.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof(small), small), CurrentDirectory().size() + 1);
}

TEST_F(CurrentDirectoryTest, RefusesFilesAndMissingFolders) {
  WriteAll(PathOf("file"), "x");
  std::string before = CurrentDirectory();
  EXPECT_FALSE(SetCurrentDirectoryA(PathOf("file").c_str()));
  // The error tells three cases apart: the path is a file, its last part is missing, or a folder
  // on the way is missing.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(SetCurrentDirectoryA(PathOf("missing").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetCurrentDirectoryA(PathOf("missing/deeper").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(CurrentDirectory(), before);
}

// A folder whose name GBK cannot hold has no ANSI name: the call fails instead of answering with
// a "?" path that names nothing.
TEST_F(CurrentDirectoryTest, AFolderGbkCannotNameIsReportedAsSuch) {
  std::string thai = folder_ + "/\xE0\xB8\x81";
  ASSERT_EQ(mkdir(thai.c_str(), 0700), 0);
  // The folder is entered with chdir because its name has no GBK spelling to pass to
  // SetCurrentDirectoryA.
  ASSERT_EQ(chdir(thai.c_str()), 0);
  char buffer[4096];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof(buffer), buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

}  // namespace
