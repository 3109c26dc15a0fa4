// The load-dialog window class that the library registers at start: its class fields, what a
// window of it frees when it goes, and the drag that a press anywhere inside starts.
#include "skin/load_dialog.h"

#include <utility>
#include <vector>

#include "platform/win32/kernel.h"
#include "skin/skin_library.h"
#include "skin/skin_properties.h"
#include "skin_fixture.h"

namespace {

using LoadDialogTest = SkinTest;

// What a subclassed load dialog received, in order, and whether its properties were still there
// when its last message came.
struct Seen {
  std::vector<std::pair<UINT, WPARAM>> messages;
  bool properties_kept_to_the_end = false;
};
Seen g_seen;

LRESULT CALLBACK Recording(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  g_seen.messages.emplace_back(msg, wparam);
  const LRESULT result = CallWindowProcA(skin::LoadDialogProc, hwnd, msg, wparam, lparam);
  if (msg == WM_NCDESTROY) {
    g_seen.properties_kept_to_the_end = GetPropA(hwnd, skin::property::kImage) != nullptr &&
                                        GetPropA(hwnd, skin::property::kStream) != nullptr;
  }
  return result;
}

// A visible load dialog whose messages are recorded on their way to the class's procedure.
HWND RecordedLoadDialog() {
  g_seen = {};
  HWND hwnd = CreateWindowExA(0, skin::kLoadDialogClass, "", WS_POPUP | WS_VISIBLE, 10, 10, 200,
                              100, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recording));
  return hwnd;
}

bool Received(UINT msg, WPARAM wparam) {
  for (const auto& [m, w] : g_seen.messages) {
    if (m == msg && w == wparam) return true;
  }
  return false;
}

TEST_F(LoadDialogTest, TheClassIsRegisteredAtStartWithItsFields) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), skin::kLoadDialogClass, &wc));
  EXPECT_EQ(wc.style, UINT{CS_HREDRAW | CS_VREDRAW});
  EXPECT_EQ(wc.lpfnWndProc, &skin::LoadDialogProc);
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(wc.hIcon, nullptr);
  EXPECT_EQ(wc.hIconSm, nullptr);
  EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(uintptr_t{COLOR_BTNFACE + 1}));
  EXPECT_EQ(wc.lpszMenuName, nullptr);
}

// The layer starts no threads, so an event's handle stands in for the thread's: what the
// window owes it is to close it.
TEST_F(LoadDialogTest, ItsDestructionFreesWhatItsCreatorHungOnItAndKeepsTheProperties) {
  HWND dialog = RecordedLoadDialog();
  GpBitmap* image = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &image), Ok);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
  HANDLE thread = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(thread, nullptr);
  SetPropA(dialog, skin::property::kImage, image);
  SetPropA(dialog, skin::property::kStream, block);
  SetPropA(dialog, skin::property::kThread, thread);

  ASSERT_TRUE(DestroyWindow(dialog));
  REAL width = 0;
  REAL height = 0;
  EXPECT_EQ(GdipGetImageDimension(image, &width, &height), InvalidParameter) << "image disposed";
  EXPECT_EQ(GlobalSize(block), 0u) << "memory block freed";
  EXPECT_FALSE(CloseHandle(thread)) << "thread handle closed";
  EXPECT_TRUE(g_seen.properties_kept_to_the_end);

  // One with nothing hung on it goes quietly.
  EXPECT_TRUE(DestroyWindow(RecordedLoadDialog()));
}

TEST_F(LoadDialogTest, APressAnywhereDragsTheWindowOnlyWhenItsCreatorAskedForIt) {
  for (const uintptr_t hit_move : {uintptr_t{0}, uintptr_t{1}, uintptr_t{2}}) {
    SCOPED_TRACE("VorelHitMove " + std::to_string(hit_move));
    HWND dialog = RecordedLoadDialog();
    SetPropA(dialog, skin::property::kHitMove, skin::AsProperty(hit_move));
    SetCapture(dialog);
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
    const bool drags = hit_move == 1;
    EXPECT_EQ(Received(WM_NCLBUTTONDOWN, HTCAPTION), drags);
    EXPECT_EQ(GetCapture() == nullptr, drags) << "the capture is released for the drag";
    ReleaseCapture();
    DestroyWindow(dialog);
  }
}

}  // namespace
