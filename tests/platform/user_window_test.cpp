// Windows: creation and destruction order, the tree and Z order, geometry, subclassing.
#include <string>
#include <vector>

#include "headless_fixture.h"

namespace {

// The running test's log, or null when nothing is to be recorded. LoggingProc is a plain function
// and can reach the fixture in no other way.
std::vector<std::string>* g_log = nullptr;

// Notes creation, destruction and moves with the window's caption, then lets DefWindowProcA handle
// everything. The two text messages are kept out at the top because GetWindowTextA sends them back
// to this same procedure: asking for the caption while answering them would recurse without end.
LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (g_log != nullptr && msg != WM_GETTEXT && msg != WM_GETTEXTLENGTH) {
    char name[64] = {};
    GetWindowTextA(hwnd, name, sizeof(name));
    switch (msg) {
      case WM_NCCREATE:
        // Logged without a name: the caption is stored by the default handling of this very
        // message, so there is none to read yet.
        g_log->push_back("nccreate");
        break;
      case WM_CREATE:
        g_log->push_back(std::string("create ") +
                         reinterpret_cast<const CREATESTRUCTA*>(lparam)->lpszName);
        break;
      case WM_DESTROY:
        g_log->push_back(std::string("destroy ") + name);
        break;
      case WM_NCDESTROY:
        g_log->push_back(std::string("ncdestroy ") + name);
        break;
      case WM_MOVE:
        // The position is that of the client area's corner, read as signed values so that a window
        // left of or above the screen's origin logs negative numbers.
        g_log->push_back(std::string("move ") + name + " " + std::to_string(GET_X_LPARAM(lparam)) +
                         "," + std::to_string(GET_Y_LPARAM(lparam)));
        break;
      default:
        break;
    }
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

void RegisterLoggingClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = LoggingProc;
  wc.lpszClassName = "LoggingWindow";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassExA(&wc);
}

// Adds WS_CHILD and WS_VISIBLE to the given style, so callers pass just the extras such as
// WS_BORDER. The position is in the parent's client coordinates.
HWND MakeChild(HWND parent, const char* name, int x, int y, int w, int h, DWORD style = 0,
               DWORD ex = 0) {
  return CreateWindowExA(ex, "LoggingWindow", name, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                         parent, nullptr, nullptr, nullptr);
}

class WindowTest : public HeadlessTest {
 protected:
  // The log is attached before any window is made, so creation is recorded too; tests that care
  // about later messages clear it first.
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterLoggingClass();
    g_log = &log_;
  }
  // Detached before the base class tears down, so late destroy messages do not reach the log.
  void TearDown() override {
    g_log = nullptr;
    HeadlessTest::TearDown();
  }
  std::vector<std::string> log_;
};

TEST_F(WindowTest, DestroyGoesParentFirstThenChildrenAndFreesEverything) {
  HWND top = CreateWindowExA(0, "LoggingWindow", "top", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0,
                             0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND a = MakeChild(top, "a", 0, 0, 10, 10);
  HWND b = MakeChild(a, "b", 0, 0, 5, 5);
  // The property and the timer hang on the innermost window to show that destroying the top one
  // cleans up all the way down.
  SetPropA(b, "Tag", reinterpret_cast<HANDLE>(7));
  SetTimer(b, 3, 100, nullptr);
  log_.clear();

  ASSERT_TRUE(DestroyWindow(top));
  // Two passes over the tree: WM_DESTROY goes from parent to child, while the children still
  // exist, and WM_NCDESTROY comes back from the innermost window outwards. The captions are still
  // readable in the second pass.
  EXPECT_EQ(log_, (std::vector<std::string>{"destroy top", "destroy a", "destroy b", "ncdestroy b",
                                            "ncdestroy a", "ncdestroy top"}));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(GetPropA(b, "Tag"), nullptr);
  // A stale handle stays stale even after its slot is reused.
  HWND reused = MakeChild(
      CreateWindowExA(0, "LoggingWindow", "n", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      "c", 0, 0, 1, 1);
  EXPECT_TRUE(IsWindow(reused));
  EXPECT_FALSE(IsWindow(b));
  // Ten periods of the destroyed window's 100 ms timer go by, and no WM_TIMER may come from it.
  backend_->AdvanceClock(1000);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(WindowTest, ChildrenFollowCreationOrderInTheZOrder) {
  HWND top = CreateWindowExA(0, "LoggingWindow", "top", 0, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
  HWND first = MakeChild(top, "1", 0, 0, 1, 1);
  HWND second = MakeChild(top, "2", 0, 0, 1, 1);
  HWND third = MakeChild(top, "3", 0, 0, 1, 1);
  // GW_CHILD gives the child at the top of the Z order, and GW_HWNDNEXT goes down from there. A
  // new child goes below its siblings, so the walk follows creation order and ends in null.
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), third);
  EXPECT_EQ(GetWindow(third, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(third, GW_HWNDPREV), second);
  EXPECT_EQ(GetParent(second), top);
  // The flags make the zeros for position and size be ignored, so this changes nothing but the
  // order: the third child moves to the front.
  SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), third);
}

TEST_F(WindowTest, FrameMetricsGiveClientAndScreenCoordinates) {
  HWND top = CreateWindowExA(0, "LoggingWindow", "top", WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, 100,
                             50, 398, 225, nullptr, nullptr, nullptr, nullptr);
  RECT rect;
  GetWindowRect(top, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.right - rect.left, 398);
  GetClientRect(top, &rect);
  // The frame takes 3 pixels on each side, so 398 - 6 = 392 across; down the window the caption's
  // height goes as well.
  EXPECT_EQ(rect.right, 398 - 6);
  EXPECT_EQ(rect.bottom, 225 - 3 - 3 - GetSystemMetrics(SM_CYCAPTION));
  HWND box = MakeChild(top, "box", 16, 21, 150, 150, WS_BORDER);
  HWND edit = MakeChild(top, "edit", 184, 44, 188, 25, 0, WS_EX_CLIENTEDGE);
  // WS_BORDER takes one pixel on each side, 150 - 2 = 148. WS_EX_CLIENTEDGE on the edit window
  // below takes two: 188 - 4 = 184 and 25 - 4 = 21.
  GetClientRect(box, &rect);
  EXPECT_EQ(rect.right, 148);
  EXPECT_EQ(rect.bottom, 148);
  GetClientRect(edit, &rect);
  EXPECT_EQ(rect.right, 184);
  EXPECT_EQ(rect.bottom, 21);
  GetWindowRect(box, &rect);
  POINT corner{rect.left, rect.top};
  // The window's outer corner taken back to the parent's client area must give the 16,21 it was
  // created with; the border is inside the window and does not shift it.
  ScreenToClient(top, &corner);
  EXPECT_EQ(corner.x, 16);
  EXPECT_EQ(corner.y, 21);
  // A layered top-level window is all picture: no frame.
  SetWindowLongA(top, GWL_EXSTYLE, WS_EX_LAYERED);
  // The new style counts straight away, with no SetWindowPos call to have the frame worked out
  // again: the client area is now the full 398 by 225.
  GetClientRect(top, &rect);
  EXPECT_EQ(rect.right, 398);
  EXPECT_EQ(rect.bottom, 225);
}

// The window manager (or a person dragging the title bar) moves a window: the layer takes its
// new place and tells the window with WM_MOVE (its client area's corner, as SetWindowPos does);
// its children go with it. Being told of the place it already has tells the window nothing.
TEST_F(WindowTest, AMoveByTheWindowManagerIsFollowed) {
  HWND top =
      CreateWindowExA(0, "LoggingWindow", "top", WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_VISIBLE,
                      100, 50, 398, 225, nullptr, nullptr, nullptr, nullptr);
  HWND box = MakeChild(top, "box", 16, 21, 150, 150);
  DrainMessages();
  log_.clear();

  // The move comes in as a backend event, so it takes effect when the queue is drained.
  backend_->MoveByWindowManager(top, 300, 200);
  DrainMessages();
  // Window corner plus frame: 300 + 3 = 303 across, and 200 + 3 + the caption's height down.
  const int client_top = 200 + 3 + GetSystemMetrics(SM_CYCAPTION);
  // One message for the top window and none for the child, whose place within its parent has not
  // changed.
  EXPECT_EQ(log_, (std::vector<std::string>{"move top 303," + std::to_string(client_top)}));
  RECT rect;
  GetWindowRect(top, &rect);
  EXPECT_EQ(rect.left, 300);
  EXPECT_EQ(rect.top, 200);
  // The size is kept: 300 + 398 = 698 and 200 + 225 = 425.
  EXPECT_EQ(rect.right, 698);
  EXPECT_EQ(rect.bottom, 425);
  GetWindowRect(box, &rect);
  EXPECT_EQ(rect.left, 303 + 16);
  EXPECT_EQ(rect.top, client_top + 21);
  POINT corner{0, 0};
  ClientToScreen(top, &corner);
  EXPECT_EQ(corner.x, 303);
  EXPECT_EQ(corner.y, client_top);

  log_.clear();
  backend_->MoveByWindowManager(top, 300, 200);
  DrainMessages();
  EXPECT_TRUE(log_.empty());
}

// Gives WM_USER a result that depends on wparam, so the test can see which procedures ran and in
// what order.
LRESULT CALLBACK OriginalProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_USER) return static_cast<LRESULT>(wparam) * 10;
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

WNDPROC g_replaced = nullptr;
// Changes both the argument and the result on the way, so a call that skips the old procedure or
// runs it twice gives a different number. g_replaced must be set before a message arrives here, as
// each one is passed on through it.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_USER) return CallWindowProcA(g_replaced, hwnd, msg, wparam + 1, lparam) + 1;
  return CallWindowProcA(g_replaced, hwnd, msg, wparam, lparam);
}

TEST_F(WindowTest, SubclassingReplacesTheProcedureAndChainsToTheOldOne) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = OriginalProc;
  wc.lpszClassName = "Original";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  EXPECT_EQ(RegisterClassExA(&wc), 0);  // registered once only
  // The class was registered as "Original"; the lower-case spelling must find it, since class
  // names ignore case.
  HWND hwnd =
      CreateWindowExA(0, "original", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 2, 0), 20);
  // SetWindowLongA returns the value it replaced, which is the procedure to chain to.
  g_replaced = reinterpret_cast<WNDPROC>(
      SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  EXPECT_EQ(g_replaced, &OriginalProc);
  // SubclassProc passes on 2 + 1 = 3, OriginalProc returns 30, and the added 1 makes 31.
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 2, 0), 31);
  // Reinstalling the old procedure ends the subclassing.
  SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_replaced));
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 2, 0), 20);
}

TEST_F(WindowTest, ExtendedStyleIsReplacedWhole) {
  HWND hwnd = CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_TOPMOST, "LoggingWindow", "", WS_CAPTION, 0,
                              0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // A captioned window keeps the raised edge of its frame whatever the program sets.
  EXPECT_EQ(SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_LAYERED),
            WS_EX_CLIENTEDGE | WS_EX_TOPMOST | WS_EX_WINDOWEDGE);
  // The client edge and topmost bits are gone because the new value replaces the old one instead
  // of being added to it.
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE), WS_EX_LAYERED | WS_EX_WINDOWEDGE);
  // The backend is told of the change too, although the window was created without the layered
  // style.
  EXPECT_TRUE(backend_->Find(hwnd)->desc.layered);
}

TEST_F(WindowTest, TextAndPropertiesTravelWithTheWindow) {
  HWND hwnd = CreateWindowExA(0, "LoggingWindow", "title", WS_CAPTION, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindowTextLengthA(hwnd), static_cast<int>(5));
  SetWindowTextA(hwnd, "abc");
  char buffer[3];
  // Room for two characters and the terminator; the returned count leaves the terminator out.
  EXPECT_EQ(GetWindowTextA(hwnd, buffer, sizeof(buffer)), 2);  // cut to the buffer, terminated
  EXPECT_STREQ(buffer, "ab");
  // The cut applied to the caller's buffer alone: the backend has the full new title.
  EXPECT_EQ(backend_->Find(hwnd)->desc.title_utf8, "abc");
  SetPropA(hwnd, "PngControl_Type", reinterpret_cast<HANDLE>(3));
  // Property names ignore case, like class names. The handle is just a stored number here, and
  // RemovePropA gives it back as it takes the entry away.
  EXPECT_EQ(GetPropA(hwnd, "pngcontrol_type"), reinterpret_cast<HANDLE>(3));
  EXPECT_EQ(RemovePropA(hwnd, "PngControl_Type"), reinterpret_cast<HANDLE>(3));
  EXPECT_EQ(GetPropA(hwnd, "PngControl_Type"), nullptr);
}

}  // namespace
