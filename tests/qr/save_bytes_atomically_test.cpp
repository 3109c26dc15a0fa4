// SaveBytesAtomically: the bytes land whole or not at all.
#include "qr/save_bytes_atomically.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "picture_fixtures.h"

namespace kestrune {
namespace {

using testing::ByteVector;

// The reasons in GBK, as the message box gets them.
const Text kFolderMissing =
    "\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xCE\xC4\xBC\xFE\xA3\xBA\xCE\xC4\xBC\xFE\xBC\xD0\xB2\xBB\xB4"
    "\xE6\xD4\xDA";
const Text kNoPermission =
    "\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xCE\xC4\xBC\xFE\xA3\xBA\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xEB\xC8"
    "\xA8\xCF\xDE";

ByteVector Pattern(size_t size, uint8_t seed) {
  ByteVector bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + seed);
  return bytes;
}

class SaveBytesAtomicallyTest : public ::testing::Test {
 protected:
  testing::ScratchFolder folder_;
  std::string target_ = folder_.Path("qr.jpg");
};

TEST_F(SaveBytesAtomicallyTest, NewFileAndReplacementHoldExactlyTheBytes) {
  const ByteVector first = Pattern(5000, 1);
  ASSERT_TRUE(SaveBytesAtomically(target_, first).ok);
  EXPECT_EQ(testing::ReadBytes(target_), first);

  testing::WriteBytes(target_, Pattern(100000, 2));  // a longer file is replaced in full
  const ByteVector second = Pattern(700, 3);
  const SaveResult result = SaveBytesAtomically(target_, second);
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(result.reason.empty());
  EXPECT_EQ(testing::ReadBytes(target_), second);

  ASSERT_TRUE(SaveBytesAtomically(target_, {}).ok);
  EXPECT_TRUE(testing::ReadBytes(target_).empty());
  EXPECT_EQ(folder_.FileCount(), 1u);  // no temporary file left beside it
}

TEST_F(SaveBytesAtomicallyTest, RefusalsLeaveEverythingAsItWas) {
  const SaveResult no_folder = SaveBytesAtomically(folder_.Path("missing/qr.jpg"), Pattern(10, 0));
  EXPECT_FALSE(no_folder.ok);
  EXPECT_EQ(no_folder.reason, kFolderMissing);

  const SaveResult no_name = SaveBytesAtomically("", Pattern(10, 0));
  EXPECT_FALSE(no_name.ok);
  EXPECT_FALSE(no_name.reason.empty());

  // A folder in the target's place is not replaced.
  ASSERT_EQ(mkdir(target_.c_str(), 0755), 0);
  const SaveResult onto_folder = SaveBytesAtomically(target_, Pattern(10, 0));
  EXPECT_FALSE(onto_folder.ok);
  EXPECT_EQ(onto_folder.reason, kNoPermission);
  struct stat info {};
  ASSERT_EQ(stat(target_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(folder_.FileCount(), 1u);
}

TEST_F(SaveBytesAtomicallyTest, ReadOnlyTargetIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const ByteVector old_bytes = Pattern(300, 4);
  testing::WriteBytes(target_, old_bytes);
  ASSERT_EQ(chmod(target_.c_str(), 0444), 0);
  const SaveResult result = SaveBytesAtomically(target_, Pattern(10, 5));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, kNoPermission);
  EXPECT_EQ(testing::ReadBytes(target_), old_bytes);
}

TEST_F(SaveBytesAtomicallyTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  const ByteVector old_bytes = Pattern(3000, 6);
  testing::WriteBytes(target_, old_bytes);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may not grow beyond 4 KiB in the child: the 64 KiB write stops part-way.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const SaveResult result = SaveBytesAtomically(target_, Pattern(65536, 7));
    _exit(!result.ok && !result.reason.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should have failed with a reason";
  EXPECT_EQ(testing::ReadBytes(target_), old_bytes);
  EXPECT_EQ(folder_.FileCount(), 1u);
}

}  // namespace
}  // namespace kestrune
