// What a window keeps and answers: properties, window longs, the tree, geometry, and the
// answers of DefWindowProc.
#include <string>
#include <vector>

#include "tests/win32/message_log.h"
#include "tests/win32/oracle.h"

namespace {

// The fixture of each test below: a parent that is not shown, and two children with ids 1 and 2,
// placed in the parent's client coordinates. The tests on ids, tree order and geometry count on
// these exact numbers.
struct Family {
  Family()
      : top(CreateLoggedTop("top")),
        c1(CreateLoggedChild(top, "c1", 10, 10, 50, 20, WS_VISIBLE, 1)),
        c2(CreateLoggedChild(top, "c2", 10, 40, 50, 20, WS_VISIBLE, 2)) {}
  // Declared first so that it is built before the windows and destroyed after them.
  MessageLog log{};
  OwnedWindow top;
  HWND c1;
  HWND c2;
};

// Turns a small number into a handle to store as a property. The value is only compared, never
// used as a real handle, and AsHandle(0) is the null that stands for no property.
HANDLE AsHandle(INT_PTR value) { return reinterpret_cast<HANDLE>(value); }

TEST(WindowState, PropertiesAreKeptByNameAndRemovedOnce) {
  Family f;
  EXPECT_SAME(TRUE, SetPropA(f.c1, "Colour", AsHandle(7)), kSame);
  EXPECT_SAME(AsHandle(7), GetPropA(f.c1, "Colour"), kSame);
  // Property names are atoms, which ignore case.
  EXPECT_SAME(AsHandle(7), GetPropA(f.c1, "COLOUR"), kSame);
  // Setting the name in other letter case replaces the value 7 with 8 instead of adding a second
  // property, so the single removal below leaves nothing.
  EXPECT_SAME(TRUE, SetPropA(f.c1, "colour", AsHandle(8)), kSame);
  EXPECT_SAME(AsHandle(8), GetPropA(f.c1, "Colour"), kSame);
  // Properties belong to one window: the sibling does not see the one set on c1.
  EXPECT_SAME(AsHandle(0), GetPropA(f.c2, "Colour"), kSame);
  EXPECT_SAME(AsHandle(8), RemovePropA(f.c1, "Colour"), kSame);
  EXPECT_SAME(AsHandle(0), RemovePropA(f.c1, "Colour"), kSame);
  EXPECT_SAME(AsHandle(0), GetPropA(f.c1, "Colour"), kSame);
}

TEST(WindowState, WindowLongsHoldStyleIdAndUserData) {
  Family f;
  LONG_PTR style = GetWindowLongPtrA(f.c1, GWL_STYLE);
  // Only the two bits of interest are compared, since the style may hold others.
  EXPECT_SAME(static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE), style & (WS_CHILD | WS_VISIBLE), kSame);
  EXPECT_SAME(static_cast<LONG_PTR>(2), GetWindowLongPtrA(f.c2, GWLP_ID), kSame);
  EXPECT_SAME(2, GetDlgCtrlID(f.c2), kSame);
  // SetWindowLongPtrA returns the value it replaces: first the initial 0, then 1234. The 99 stored
  // last shows only in the read that follows.
  EXPECT_SAME(static_cast<LONG_PTR>(0), SetWindowLongPtrA(f.c1, GWLP_USERDATA, 1234), kSame);
  EXPECT_SAME(static_cast<LONG_PTR>(1234), SetWindowLongPtrA(f.c1, GWLP_USERDATA, 99), kSame);
  EXPECT_SAME(static_cast<LONG_PTR>(99), GetWindowLongPtrA(f.c1, GWLP_USERDATA), kSame);
  // A captioned top-level window is given the raised edge of its frame.
  EXPECT_HOLDS(GetWindowLongPtrA(f.top, GWL_EXSTYLE) & WS_EX_WINDOWEDGE, kSame);
  // Writing 0 does not remove the edge bit: the system puts it back for a window with a caption.
  // The plain child further down never has it.
  SetWindowLongPtrA(f.top, GWL_EXSTYLE, 0);
  EXPECT_HOLDS(GetWindowLongPtrA(f.top, GWL_EXSTYLE) & WS_EX_WINDOWEDGE, kSame);
  EXPECT_SAME(static_cast<LONG_PTR>(0), GetWindowLongPtrA(f.c1, GWL_EXSTYLE) & WS_EX_WINDOWEDGE,
              kSame);
  // Hiding a window clears WS_VISIBLE in its style.
  ShowWindow(f.c1, SW_HIDE);
  EXPECT_SAME(static_cast<LONG_PTR>(0), GetWindowLongPtrA(f.c1, GWL_STYLE) & WS_VISIBLE, kSame);
  EXPECT_SAME(FALSE, IsWindowVisible(f.c1), kSame);
}

TEST(WindowState, TheTreeListsChildrenInTheOrderTheyWereMade) {
  Family f;
  EXPECT_SAME(static_cast<HWND>(f.top), GetParent(f.c1), kSame);
  EXPECT_SAME(static_cast<HWND>(nullptr), GetParent(f.top), kSame);
  EXPECT_SAME(TRUE, IsChild(f.top, f.c2), kSame);
  EXPECT_SAME(FALSE, IsChild(f.c1, f.c2), kSame);
  // GW_CHILD gives the child at the top of the Z order and GW_HWNDNEXT the one below it. A new
  // child goes below its siblings, so the order of making is also the Z order until a window is
  // raised.
  EXPECT_SAME(f.c1, GetWindow(f.top, GW_CHILD), kSame);
  EXPECT_SAME(f.c2, GetWindow(f.c1, GW_HWNDNEXT), kSame);
  EXPECT_SAME(static_cast<HWND>(nullptr), GetWindow(f.c2, GW_HWNDNEXT), kSame);
  EXPECT_SAME(f.c2, GetDlgItem(f.top, 2), kSame);
  EXPECT_SAME(static_cast<HWND>(nullptr), GetDlgItem(f.top, 3), kSame);
  // Brought to the top, the second child comes first.
  SetWindowPos(f.c2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_SAME(f.c2, GetWindow(f.top, GW_CHILD), kSame);
  // c2 was on top at this point, so removing it makes c1 the first child again.
  DestroyWindow(f.c2);
  EXPECT_SAME(FALSE, IsWindow(f.c2), kSame);
  EXPECT_SAME(f.c1, GetWindow(f.top, GW_CHILD), kSame);
}

TEST(WindowState, GeometryAgreesWithTheFrameAndTheParentsClientArea) {
  Family f;
  RECT outer, client;
  GetWindowRect(f.top, &outer);
  GetClientRect(f.top, &client);
  EXPECT_SAME(300L, outer.right - outer.left, kSame);
  EXPECT_SAME(200L, outer.bottom - outer.top, kSame);
  RECT adjusted = client;
  // Grows the client rectangle by the frame of kTopStyle, with no menu. The client rectangle
  // starts at (0, 0) and not at a screen position, so only widths and heights can be compared with
  // the outer rectangle.
  AdjustWindowRectEx(&adjusted, kTopStyle, FALSE, 0);
  EXPECT_SAME(outer.right - outer.left, adjusted.right - adjusted.left, kSame);
  EXPECT_SAME(outer.bottom - outer.top, adjusted.bottom - adjusted.top, kSame);
  // A child's outer rectangle is in screen coordinates, offset by the parent's client origin.
  POINT origin{0, 0};
  // Gives the screen position of the parent's client corner. The child made at (10, 40) must then
  // lie at origin.x + 10 and origin.y + 40.
  ClientToScreen(f.top, &origin);
  RECT child;
  GetWindowRect(f.c2, &child);
  EXPECT_SAME(origin.x + 10, child.left, kSame);
  EXPECT_SAME(origin.y + 40, child.top, kSame);
  POINT back{child.left, child.top};
  // The child has no border, so its outer corner is also its client corner and maps back to (0,
  // 0).
  ScreenToClient(f.c2, &back);
  EXPECT_SAME(0L, back.x, kSame);
  EXPECT_SAME(0L, back.y, kSame);
  MoveWindow(f.c2, 20, 50, 40, 10, TRUE);
  GetWindowRect(f.c2, &child);
  EXPECT_SAME(origin.x + 20, child.left, kSame);
  EXPECT_SAME(40L, child.right - child.left, kSame);
}

TEST(WindowState, DefWindowProcKeepsTheText) {
  Family f;
  SetWindowTextA(f.c1, "hello");
  char text[16] = {};
  // The answer counts characters without the terminating zero: 5 for "hello". With the 4-byte
  // buffer below, 3 characters and the zero fit, so the answer is 3.
  EXPECT_SAME(5, GetWindowTextA(f.c1, text, sizeof(text)), kSame);
  EXPECT_SAME(std::string("hello"), std::string(text), kSame);
  EXPECT_SAME(static_cast<LRESULT>(5), SendMessageA(f.c1, WM_GETTEXTLENGTH, 0, 0), kSame);
  // A buffer too small gets what fits and its terminating zero.
  char small[4] = {};
  EXPECT_SAME(3, GetWindowTextA(f.c1, small, sizeof(small)), kSame);
  EXPECT_SAME(std::string("hel"), std::string(small), kSame);
  // No font was set on the window, so the answer is null. The private message after it is one
  // DefWindowProc does not know, which it answers with 0.
  EXPECT_SAME(static_cast<LRESULT>(0), SendMessageA(f.c1, WM_GETFONT, 0, 0), kSame);
  EXPECT_SAME(static_cast<LRESULT>(0), SendMessageA(f.c1, WM_USER + 1, 5, 6), kSame);
}

TEST(WindowState, DefWindowProcHitTestsEveryPartOfTheWindow) {
  Family f;
  ShowWindow(f.top, SW_SHOWNA);
  RECT outer;
  GetWindowRect(f.top, &outer);
  POINT client_origin{0, 0};
  ClientToScreen(f.top, &client_origin);
  // Points are in screen coordinates, as WM_NCHITTEST expects. The caption point lies halfway
  // between the window's top and its client area: with a top at 100 and the client at 130, y is
  // 115. The bottom of a RECT is exclusive, so bottom - 1 is the last row still inside. HTBORDER
  // is the answer for a frame that cannot be resized; a sizing frame would name the side.
  const struct {
    const char* where;
    int x, y;
    LRESULT part;
  } cases[] = {
      {"the caption", outer.left + 150, (outer.top + client_origin.y) / 2, HTCAPTION},
      {"the client area", client_origin.x + 5, client_origin.y + 5, HTCLIENT},
      {"the left frame", outer.left, outer.top + 100, HTBORDER},
      {"the bottom frame", outer.left + 150, outer.bottom - 1, HTBORDER},
      {"outside", outer.right + 5, outer.top + 100, HTNOWHERE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // MAKELPARAM keeps 16 bits of each coordinate.
    EXPECT_SAME(c.part, SendMessageA(f.top, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), kSame);
  }
}

TEST(WindowState, DefWindowProcAnswersWhatAPlainWindowDoesNotHandle) {
  Family f;
  // WM_ERASEBKGND takes the device context to paint on in its wParam, so the table needs a real
  // one.
  HDC dc = GetDC(f.c1);
  const struct {
    const char* what;
    UINT message;
    WPARAM wparam;
    LRESULT answer;
  } cases[] = {
      {"no dialog keys wanted", WM_GETDLGCODE, 0, 0},
      {"the frame may be drawn active", WM_NCACTIVATE, TRUE, TRUE},
      {"a click activates", WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(static_cast<HWND>(f.top)),
       1},
      {"the background is erased with the class brush", WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc),
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_SAME(c.answer, SendMessageA(f.c1, c.message, c.wparam, 0), kSame);
  }
  // Released while c1 still exists, because closing the parent below destroys c1 too.
  ReleaseDC(f.c1, dc);
  // DefWindowProc turns SC_CLOSE into WM_CLOSE, and its answer to that is to destroy the window.
  SendMessageA(f.top, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_SAME(FALSE, IsWindow(f.top), kSame);
}

TEST(WindowState, DefWindowProcDestroysTheWindowItIsAskedToClose) {
  Family f;
  SendMessageA(f.top, WM_CLOSE, 0, 0);
  EXPECT_SAME(FALSE, IsWindow(f.top), kSame);
  EXPECT_SAME(FALSE, IsWindow(f.c1), kSame);
}

TEST(WindowState, EnableWindowAnswersWhetherTheWindowWasDisabledBefore) {
  Family f;
  // The result tells the earlier state, not success: FALSE means the window was enabled until now.
  // Across the four calls the state before is enabled, disabled, disabled, enabled. Where it was
  // disabled the test accepts any nonzero value.
  EXPECT_SAME(FALSE, EnableWindow(f.c1, FALSE), kSame);
  EXPECT_SAME(FALSE, IsWindowEnabled(f.c1), kSame);
  EXPECT_HOLDS(EnableWindow(f.c1, FALSE) != FALSE, kSame);
  EXPECT_HOLDS(EnableWindow(f.c1, TRUE) != FALSE, kSame);
  EXPECT_SAME(FALSE, EnableWindow(f.c1, TRUE), kSame);
  EXPECT_SAME(TRUE, IsWindowEnabled(f.c1), kSame);
}

}  // namespace
