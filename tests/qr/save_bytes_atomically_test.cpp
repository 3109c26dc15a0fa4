// SaveBytesAtomically: the bytes land whole or not at all, and the target stays the same file.
#include "qr/save_bytes_atomically.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "picture_fixtures.h"

namespace qr {
namespace {

using testing::ByteVector;

const std::string kFolderMissing = "无法保存文件：文件夹不存在";
const std::string kNoPermission = "无法保存文件：没有写入权限";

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
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(testing::ReadBytes(target_), second);

  ASSERT_TRUE(SaveBytesAtomically(target_, {}).ok);
  EXPECT_TRUE(testing::ReadBytes(target_).empty());
  EXPECT_EQ(folder_.FileCount(), 1u);  // no temporary file left beside it
}

TEST_F(SaveBytesAtomicallyTest, RefusalsLeaveEverythingAsItWas) {
  const SaveResult no_folder = SaveBytesAtomically(folder_.Path("missing/qr.jpg"), Pattern(10, 0));
  EXPECT_FALSE(no_folder.ok);
  EXPECT_EQ(no_folder.error, kFolderMissing);

  const SaveResult no_name = SaveBytesAtomically("", Pattern(10, 0));
  EXPECT_FALSE(no_name.ok);
  EXPECT_FALSE(no_name.error.empty());

  // A folder in the target's place is not replaced.
  ASSERT_EQ(mkdir(target_.c_str(), 0755), 0);
  const SaveResult onto_folder = SaveBytesAtomically(target_, Pattern(10, 0));
  EXPECT_FALSE(onto_folder.ok);
  EXPECT_EQ(onto_folder.error, kNoPermission);
  struct stat info {};
  ASSERT_EQ(stat(target_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(folder_.FileCount(), 1u);
}

// Runs `body` in a child process and answers whether it returned true there. What the child
// changes of its own state (its limits, its user) goes with it.
bool TrueInChild(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) _exit(body() ? 0 : 1);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Permissions do not bind the superuser, and CI runs as one: the child then becomes "nobody"
// (65534) before it saves, with no supplementary groups.
bool BecomeUnprivileged() {
  if (geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0 && geteuid() == kNobody;
}

TEST_F(SaveBytesAtomicallyTest, ReadOnlyTargetIsRefused) {
  const ByteVector old_bytes = Pattern(300, 4);
  testing::WriteBytes(target_, old_bytes);
  ASSERT_EQ(chmod(target_.c_str(), 0444), 0);
  // The folder is open to everyone, so that only the file's own bits can refuse the save.
  ASSERT_EQ(chmod(folder_.Root().c_str(), 0777), 0);
  EXPECT_TRUE(TrueInChild([&] {
    if (!BecomeUnprivileged() || access(folder_.Root().c_str(), W_OK) != 0) return false;
    const SaveResult result = SaveBytesAtomically(target_, Pattern(10, 5));
    return !result.ok && result.error == kNoPermission;
  }));
  EXPECT_EQ(testing::ReadBytes(target_), old_bytes);
  EXPECT_EQ(folder_.FileCount(), 1u);
}

// Saves in a child process whose files may not grow beyond 4 KiB, so a 64 KiB write stops
// part-way; true when the save failed and said why. The child's temporary folder is `temp`.
bool SaveFailsPartWay(const std::string& path, const std::string& temp) {
  return TrueInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    setenv("TMPDIR", temp.c_str(), 1);
    const SaveResult result = SaveBytesAtomically(path, Pattern(65536, 7));
    return !result.ok && !result.error.empty();
  });
}

TEST_F(SaveBytesAtomicallyTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  const ByteVector old_bytes = Pattern(3000, 6);
  testing::WriteBytes(target_, old_bytes);
  EXPECT_TRUE(SaveFailsPartWay(target_, folder_.Root()));
  EXPECT_EQ(testing::ReadBytes(target_), old_bytes);
  EXPECT_EQ(folder_.FileCount(), 1u);
}

// The kinds of existing target whose identity a save keeps.
enum class Shape { kSymlink, kPrivateFile, kHardLinked };

struct Identity {
  bool is_symlink = false;
  std::string link_target;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  nlink_t links = 0;
  ino_t inode = 0;
};

// The named file (a symbolic link given as the name is saved through) with its old content, as
// the user made it: a link into another folder, a 0600 file (of another owner and group when
// this process may give them), or a file with a second name.
class SaveKeepsIdentityTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directory(folder_.Path("real"));
    fs::create_directory(temp_);
    file_ = folder_.Path("real/qr.jpg");
    testing::WriteBytes(file_, old_bytes_);
    switch (GetParam()) {
      case Shape::kSymlink:
        fs::create_symlink("real/qr.jpg", named_);
        break;
      case Shape::kPrivateFile:
        ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
        if (geteuid() == 0) {
          ASSERT_EQ(chown(file_.c_str(), 4321, 5432), 0);
        }
        fs::rename(file_, named_);
        file_ = named_;
        break;
      case Shape::kHardLinked:
        fs::create_hard_link(file_, named_);
        break;
    }
    before_ = IdentityOf(named_);
  }

  static Identity IdentityOf(const std::string& path) {
    Identity identity;
    struct stat link_info {};
    lstat(path.c_str(), &link_info);
    identity.is_symlink = S_ISLNK(link_info.st_mode);
    if (identity.is_symlink) identity.link_target = std::filesystem::read_symlink(path).string();
    struct stat info {};
    stat(path.c_str(), &info);
    identity.mode = info.st_mode;
    identity.owner = info.st_uid;
    identity.group = info.st_gid;
    identity.links = info.st_nlink;
    identity.inode = info.st_ino;
    return identity;
  }

  void ExpectSameFileHolding(const ByteVector& bytes) {
    const Identity after = IdentityOf(named_);
    EXPECT_EQ(after.is_symlink, before_.is_symlink);
    EXPECT_EQ(after.link_target, before_.link_target);
    EXPECT_EQ(after.mode, before_.mode) << std::oct << after.mode << " instead of " << before_.mode;
    EXPECT_EQ(after.owner, before_.owner);
    EXPECT_EQ(after.group, before_.group);
    EXPECT_EQ(after.links, before_.links);
    EXPECT_EQ(testing::ReadBytes(named_), bytes);
    EXPECT_EQ(testing::ReadBytes(file_), bytes);  // every name of the file holds the same
    // Only the user's own names are left: no temporary file beside either name or in the
    // temporary folder.
    EXPECT_EQ(folder_.FileCount(), 3u);  // real/, temp/ and the name saved to
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path("real")),
                            std::filesystem::directory_iterator()),
              GetParam() == Shape::kPrivateFile ? 0 : 1);
    EXPECT_TRUE(std::filesystem::is_empty(temp_));
  }

  testing::ScratchFolder folder_;
  const std::string temp_ = folder_.Path("temp");
  const std::string named_ = folder_.Path("qr.jpg");
  std::string file_;
  const ByteVector old_bytes_ = Pattern(3000, 8);
  Identity before_;
};

TEST_P(SaveKeepsIdentityTest, ASaveReplacesTheContentOfTheSameFile) {
  setenv("TMPDIR", temp_.c_str(), 1);
  const ByteVector new_bytes = Pattern(65536, 9);
  const SaveResult result = SaveBytesAtomically(named_, new_bytes);
  unsetenv("TMPDIR");
  EXPECT_TRUE(result.ok);
  ExpectSameFileHolding(new_bytes);
  if (GetParam() == Shape::kHardLinked) {
    EXPECT_EQ(IdentityOf(named_).inode, before_.inode);  // rewritten in place, not replaced
  }
}

TEST_P(SaveKeepsIdentityTest, ASaveThatFailsPartWayLeavesTheFileAsItWas) {
  EXPECT_TRUE(SaveFailsPartWay(named_, temp_)) << "the save should have failed with a reason";
  ExpectSameFileHolding(old_bytes_);
  EXPECT_EQ(IdentityOf(named_).inode, before_.inode);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SaveKeepsIdentityTest,
                         ::testing::Values(Shape::kSymlink, Shape::kPrivateFile,
                                           Shape::kHardLinked),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           switch (info.param) {
                             case Shape::kSymlink:
                               return "Symlink";
                             case Shape::kPrivateFile:
                               return "PrivateFile";
                             case Shape::kHardLinked:
                               return "HardLinked";
                           }
                           return "";
                         });

}  // namespace
}  // namespace qr
