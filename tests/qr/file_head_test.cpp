// Reading the start of a file with plain POSIX calls: whole small files, cuts at the limit
// (across the reader's 64 KiB pieces), and nothing, with errno, for what cannot be read.
#include "base/file_head.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "picture_fixtures.h"

namespace qr {
namespace {

TEST(FileHead, ReadsUpToTheLimit) {
  testing::ScratchFolder folder;
  std::string big(200 * 1024, 'x');
  for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>(i % 251);
  struct Case {
    std::string content;
    size_t limit;
  };
  const Case cases[] = {
      {"", 10},       {"short", 10},        {"exactly10!", 10}, {"eleven byte", 10},
      {big, 1 << 20}, {big, 64 * 1024 + 1}, {big, big.size()},  {"any", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.content.size()) + ", limit " + std::to_string(c.limit));
    const std::string path = folder.Path("file");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    const std::optional<std::string> head = base::ReadFileHead(path, c.limit);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(*head, c.content.substr(0, c.limit));
  }
}

TEST(FileHead, NothingForWhatCannotBeRead) {
  testing::ScratchFolder folder;
  errno = 0;
  EXPECT_FALSE(base::ReadFileHead(folder.Path("missing"), 10).has_value());
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_FALSE(
      base::ReadFileHead(folder.Root(), 10).has_value());  // a folder opens, but cannot be read
  EXPECT_EQ(errno, EISDIR);
}

}  // namespace
}  // namespace qr
