// Installing a backend starts the layer clean: nothing of the previous run's windows, classes,
// timers, queued messages, GDI objects, memory blocks or OLE count survives, and the built-in
// classes are there again.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/headless_backend.h"
#include "platform/win32/gdi.h"
#include "platform/win32/kernel.h"
#include "platform/win32/ole.h"
#include "platform/win32/user.h"

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

void InstallHeadless() { platform::InstallBackend(std::make_unique<platform::HeadlessBackend>()); }

TEST(LayerState, ANewBackendStartsTheLayerClean) {
  InstallHeadless();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "LayerStateTest";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  HWND window = CreateWindowExA(0, "LayerStateTest", "old", WS_POPUP, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HWND edit =
      CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, window, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(SetTimer(window, 7, 10, nullptr), 0u);
  PostMessageA(window, WM_APP, 0, 0);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_EQ(OleInitialize(nullptr), S_OK);

  InstallHeadless();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_EQ(GlobalSize(block), 0u);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "a message of the old run";
  EXPECT_EQ(OleInitialize(nullptr), S_OK) << "the count starts at zero again";
  OleUninitialize();
  // The program's class is gone and can be registered again; the built-in ones are back.
  EXPECT_EQ(CreateWindowExA(0, "LayerStateTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
  EXPECT_NE(RegisterClassExA(&wc), 0);
  HWND again =
      CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(again, nullptr);
  EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
  DestroyWindow(again);
  platform::InstallBackend(nullptr);
}

}  // namespace

namespace {

// The trace channel names what the layer has no meaning for, only for the topics asked for.
TEST(Trace, NamesUnknownMessagesAndMetricsOnlyWhenAskedAndOnce) {
  InstallHeadless();
  HWND window =
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  constexpr UINT kUnknownMessage = 0x03FE;
  constexpr int kUnknownMetric = 9871;

  unsetenv("KESTRUNE_TRACE");
  testing::internal::CaptureStderr();
  DefWindowProcA(window, kUnknownMessage, 0, 0);
  GetSystemMetrics(kUnknownMetric);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "off by default";

  setenv("KESTRUNE_TRACE", "metrics", 1);
  testing::internal::CaptureStderr();
  DefWindowProcA(window, kUnknownMessage, 0, 0);
  GetSystemMetrics(kUnknownMetric);
  GetSystemMetrics(kUnknownMetric);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "kestrune trace: system metric 0x268F\n");

  setenv("KESTRUNE_TRACE", "messages,metrics", 1);
  testing::internal::CaptureStderr();
  DefWindowProcA(window, kUnknownMessage, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kestrune trace: message without default handling 0x3FE\n");
  unsetenv("KESTRUNE_TRACE");
  DestroyWindow(window);
  platform::InstallBackend(nullptr);
}

}  // namespace
