// The wait that keeps the windows alive runs its work on a thread kept between waits; a wait
// started from inside another (by a timer's handler) gets a thread of its own.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <vector>

#include "app/frame.h"
#include "headless_fixture.h"

namespace {

size_t ThreadsOfThisProcess() {
  size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

using KeepAliveWaitTest = HeadlessTest;

TEST_F(KeepAliveWaitTest, WaitsInARowRunTheirWorkOnOneKeptThread) {
  std::vector<pid_t> workers;  // kernel thread ids, which a new thread never takes over
  std::vector<size_t> threads;
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(app::RunKeepingWindowsAlive([&] { workers.push_back(gettid()); }, [] {}));
    threads.push_back(ThreadsOfThisProcess());
  }
  ASSERT_EQ(workers.size(), 20u);
  EXPECT_NE(workers[0], gettid());
  for (size_t i = 1; i < workers.size(); ++i) {
    EXPECT_EQ(workers[i], workers[0]) << "wait " << i;
    EXPECT_EQ(threads[i], threads[0]) << "wait " << i;
  }
}

std::promise<void>* g_inner_ran = nullptr;
pid_t g_inner_worker = 0;
bool g_inner_result = false;

void CALLBACK WaitAgain(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  g_inner_result = app::RunKeepingWindowsAlive(
      [] {
        g_inner_worker = gettid();
        g_inner_ran->set_value();
      },
      [] {});
}

TEST_F(KeepAliveWaitTest, AWaitStartedDuringAnotherRunsBesideIt) {
  // The outer work ends only once the inner has run: on one shared thread both would stall.
  std::promise<void> inner_ran;
  g_inner_ran = &inner_ran;
  g_inner_result = false;
  pid_t outer_worker = 0;
  std::future_status outer_saw = std::future_status::timeout;
  SetTimer(nullptr, 0, 10, WaitAgain);
  const bool outer = app::RunKeepingWindowsAlive(
      [&] {
        outer_worker = gettid();
        outer_saw = inner_ran.get_future().wait_for(std::chrono::seconds(10));
      },
      [] {});
  EXPECT_TRUE(outer);
  EXPECT_TRUE(g_inner_result);
  EXPECT_EQ(outer_saw, std::future_status::ready);
  EXPECT_NE(g_inner_worker, outer_worker);
}

}  // namespace
