// The queue of costly charts: clients take turns whatever the order of arrival, and the
// bounds in all and per client hold.
#include "fair_work_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace chartd {
namespace {

TEST(FairWorkQueue, ClientsTakeTurnsAndTheBoundsHold) {
  FairWorkQueue queue(1, 8, 5);
  // The one thread is held by a first job until the others have been queued.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  ASSERT_TRUE(queue.Submit("flood", [&started, released] {
    started.set_value();
    released.wait();
  }));
  started.get_future().wait();
  std::mutex mutex;
  std::string order;
  std::promise<void> all_done;
  int left = 8;
  const auto job = [&](char name) {
    return [&, name] {
      std::lock_guard lock(mutex);
      order += name;
      if (--left == 0) all_done.set_value();
    };
  };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(queue.Submit("flood", job('f')));
  EXPECT_FALSE(queue.Submit("flood", job('x'))) << "a sixth job of one client";
  EXPECT_TRUE(queue.Submit("good", job('g')));
  EXPECT_TRUE(queue.Submit("other", job('o')));
  EXPECT_TRUE(queue.Submit("good", job('g')));
  EXPECT_FALSE(queue.Submit("late", job('x'))) << "a ninth job in all";
  release.set_value();
  all_done.get_future().wait();
  // The flood's first job had come first; after it each client in turn.
  EXPECT_EQ(order, "fgofgfff");
}

}  // namespace
}  // namespace chartd
