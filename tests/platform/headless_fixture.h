// A test fixture that gives each test a fresh headless backend and cleans up the windows and
// messages a test leaves behind.
#pragma once

#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/user/window.h"
#include "platform/win32/user.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    backend_ = backend.get();
    platform::InstallBackend(std::move(backend));
  }

  void TearDown() override {
    for (HWND top : platform::TopLevelWindows()) DestroyWindow(top);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    platform::InstallBackend(nullptr);
  }

  // Dispatches every message that is ready now, without waiting.
  void DrainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit_code_ = static_cast<int>(msg.wParam);
        continue;
      }
      Process(msg);
    }
  }

  // How one message is handled; the frame's tests add the windows' keyboard rules.
  virtual void Process(const MSG& msg) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }

  // Runs the message loop until WM_QUIT, advancing the clock as timers require.
  int RunLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
  }

  platform::HeadlessBackend* backend_ = nullptr;
  int quit_code_ = -1;
};
