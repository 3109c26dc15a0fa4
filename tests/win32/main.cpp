// Runs the portable API tests. On the layer each test gets a fresh headless backend, as a fresh
// desktop; on Windows or Wine the desktop is the system's. Either way, what a test left in the
// queue is dispatched before the next begins.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/win32/oracle.h"
#include "tests/win32/test_window.h"
#include "tests/win32/win32.h"

#ifndef _WIN32
#include <memory>

#include "platform/backend/headless/headless_backend.h"
#include "platform/user/window.h"
#endif

namespace {

class FreshDesktop : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
#ifndef _WIN32
    platform::InstallBackend(std::make_unique<platform::HeadlessBackend>());
#endif
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    PumpMessages();
#ifndef _WIN32
    for (HWND top : platform::TopLevelWindows()) DestroyWindow(top);
    PumpMessages();
    platform::InstallBackend(nullptr);
#endif
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDesktop);
  std::printf("Running on %s\n", SideName(ThisSide()));
  return RUN_ALL_TESTS();
}
