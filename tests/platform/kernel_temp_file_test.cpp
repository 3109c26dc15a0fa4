// The temporary folder and uniquely named private temporary files.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "platform/win32/kernel.h"
#include "tests/platform/kernel_test_folder.h"

namespace {

// Sets $TMPDIR for one test and puts the old value back.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const char* value) {
    // The value is copied because setenv may invalidate the pointer getenv returned. An empty
    // optional means the variable was not set, which differs from set but empty.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    value ? setenv("TMPDIR", value, 1) : unsetenv("TMPDIR");
  }
  ~ScopedTmpdir() { old_ ? setenv("TMPDIR", old_->c_str(), 1) : unsetenv("TMPDIR"); }

 private:
  std::optional<std::string> old_;
};

std::string TempPath() {
  char buffer[MAX_PATH];
  // The returned length excludes the NUL, so it is exactly the string's length.
  DWORD length = GetTempPathA(sizeof(buffer), buffer);
  return std::string(buffer, length);
}

TEST(GetTempPathA, IsTmpdirOrTmpWithATrailingSeparator) {
  {
    ScopedTmpdir tmpdir("/var/tmp");
    EXPECT_EQ(TempPath(), "/var/tmp/");
  }
  {
    ScopedTmpdir tmpdir(nullptr);
    EXPECT_EQ(TempPath(), "/tmp/");
    // Too small a buffer: the size needed, with the NUL.
    char small[3];
    // "/tmp/" has 5 characters, and the NUL makes 6.
    EXPECT_EQ(GetTempPathA(sizeof(small), small), 6u);
  }
}

using TempFileTest = KernelTestFolder;

TEST_F(TempFileTest, CreatesDistinctPrivateFiles) {
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    char name[MAX_PATH];
    // The number 0 asks the call to pick one and create the file, so that the name is taken at
    // once.
    UINT unique = GetTempFileNameA(folder_.c_str(), "kqrx", 0, name);
    ASSERT_NE(unique, 0u);
    std::string path = name;
    // "<folder>/kqr" + 4 hex digits + ".TMP": the prefix is cut to three characters.
    EXPECT_EQ(path.substr(0, folder_.size() + 4), folder_ + "/kqr");
    EXPECT_EQ(path.size(), folder_.size() + 1 + 3 + 4 + 4);
    EXPECT_EQ(path.substr(path.size() - 4), ".TMP");
    struct stat info;
    ASSERT_EQ(stat(name, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    // The set drops duplicates, so three entries at the end prove three different names.
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(TempFileTest, AGivenNumberOnlyBuildsTheName) {
  char name[MAX_PATH];
  // The trailing backslash must not produce a second separator. 0x2F is padded to four upper-case
  // digits, "002F", while the two-letter prefix is not padded.
  EXPECT_EQ(GetTempFileNameA((folder_ + "\\").c_str(), "ab", 0x2F, name), 0x2Fu);
  EXPECT_EQ(std::string(name), folder_ + "/ab002F.TMP");
  struct stat info;
  EXPECT_NE(stat(name, &info), 0);
}

TEST_F(TempFileTest, FailsInAMissingFolderOrBeyondMaxPath) {
  char name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA(PathOf("missing").c_str(), "k", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The folder name alone has MAX_PATH characters, so no full name can fit the buffer. The folder
  // does not exist either, but the length error is the one reported.
  std::string long_folder = folder_ + "/" + std::string(MAX_PATH, 'd');
  EXPECT_EQ(GetTempFileNameA(long_folder.c_str(), "k", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
}

}  // namespace
