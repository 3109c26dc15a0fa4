// The server in-process at its start and end: every descriptor it opened is given back, whether
// it stops normally or fails part-way through its start.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <set>
#include <string>

#include "chart_server.h"

namespace chartd {
namespace {

std::set<int> OpenDescriptors() {
  std::set<int> open;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return open;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') open.insert(std::atoi(entry->d_name));
  }
  open.erase(dirfd(dir));
  closedir(dir);
  return open;
}

// The number just above the second-lowest free descriptor: a limit that lets exactly two more
// descriptors open.
rlim_t RoomForTwoMore(const std::set<int>& open) {
  int free_found = 0;
  for (int fd = 0;; ++fd) {
    if (open.count(fd) == 0 && ++free_found == 2) return static_cast<rlim_t>(fd) + 1;
  }
}

ServerOptions PlainWithOwnMetricsListener() {
  ServerOptions options;
  options.plain = true;
  options.port = 0;
  options.threads = 1;
  options.metrics = MetricsPlace::kOwnListener;
  return options;
}

TEST(ChartServerStart, GivesBackEveryDescriptorWhenItStopsOrFails) {
  const std::set<int> before = OpenDescriptors();
  {
    base::Result<std::unique_ptr<ChartServer>> started =
        ChartServer::Start(PlainWithOwnMetricsListener());
    ASSERT_TRUE(started) << started.error;
    EXPECT_GT(OpenDescriptors().size(), before.size());
  }
  EXPECT_EQ(OpenDescriptors(), before) << "after a normal stop";

  // Both listening sockets open; the event loop's descriptors do not.
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit tight = limit;
  tight.rlim_cur = RoomForTwoMore(before);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  base::Result<std::unique_ptr<ChartServer>> failed =
      ChartServer::Start(PlainWithOwnMetricsListener());
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error.find("out of file descriptors"), std::string::npos) << failed.error;
  EXPECT_EQ(OpenDescriptors(), before) << "after a failed start";
}

}  // namespace
}  // namespace chartd
