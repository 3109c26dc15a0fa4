// The messages a window receives, in order, when it is made, shown, moved, focused and destroyed.
#include <functional>
#include <string>
#include <vector>

#include "tests/win32/message_log.h"
#include "tests/win32/oracle.h"

namespace {

using Sequence = std::vector<std::string>;

// A parent with two visible children, c1 above c2, made before the log starts.
struct Family {
  // Members are built in declaration order, so the parent exists before the children that name it.
  // Other cases rely on these rectangles: moving c1 to (10, 10) at 50 by 20 changes nothing.
  Family()
      : top(CreateLoggedTop("top")),
        c1(CreateLoggedChild(top, "c1", 10, 10, 50, 20, WS_VISIBLE, 1)),
        c2(CreateLoggedChild(top, "c2", 10, 40, 50, 20, WS_VISIBLE, 2)) {}
  OwnedWindow top;
  HWND c1;
  HWND c2;
};

// One row of the table. The entries of expected are written "window:MESSAGE" and carry no
// parameters, so two messages that differ only in wParam look alike here.
struct SequenceCase {
  const char* what;
  std::function<void(Family&)> act;
  Sequence expected;
  // Rows are filled by position, so a row that sets shown has to spell out known first, even when
  // it is the default.
  Known known = kSame;
  bool shown = true;  // whether the parent is shown before the log starts
};

TEST(WindowMessages, SequencesOfMakingShowingMovingFocusingAndDestroying) {
  const std::vector<SequenceCase> cases = {
      {"a hidden top-level is made and destroyed",
       [](Family&) { DestroyWindow(CreateLoggedTop("new")); },
       {"new:WM_NCCREATE", "new:WM_CREATE", "new:WM_DESTROY", "new:WM_NCDESTROY"}},
      {"a hidden popup is made and destroyed",
       [](Family&) { DestroyWindow(CreateLoggedTop("new", WS_POPUP)); },
       {"new:WM_NCCREATE", "new:WM_CREATE", "new:WM_SIZE", "new:WM_MOVE", "new:WM_DESTROY",
        "new:WM_NCDESTROY"}},
      {"a child is brought to the top without moving",
       [](Family& f) { SetWindowPos(f.c2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
       {"c2:WM_WINDOWPOSCHANGING", "c2:WM_WINDOWPOSCHANGED"}},
      {"a visible child is made and destroyed",
       [](Family& f) { DestroyWindow(CreateLoggedChild(f.top, "new", 5, 5, 20, 20)); },
       {"new:WM_NCCREATE", "new:WM_CREATE", "new:WM_SIZE", "new:WM_MOVE", "new:WM_SHOWWINDOW",
        "new:WM_WINDOWPOSCHANGING", "new:WM_WINDOWPOSCHANGED", "new:WM_SHOWWINDOW",
        "new:WM_WINDOWPOSCHANGING", "new:WM_WINDOWPOSCHANGED", "new:WM_DESTROY",
        "new:WM_NCDESTROY"}},
      {"a top-level is first shown without activation",
       [](Family& f) { ShowWindow(f.top, SW_SHOWNA); },
       {"top:WM_SHOWWINDOW", "top:WM_WINDOWPOSCHANGING", "top:WM_WINDOWPOSCHANGED", "top:WM_SIZE",
        "top:WM_MOVE"},
       kSame,
       false},
      {"a top-level is first shown and activated",
       [](Family& f) { ShowWindow(f.top, SW_SHOW); },
       {"top:WM_SHOWWINDOW", "top:WM_WINDOWPOSCHANGING", "top:WM_ACTIVATE", "top:WM_SETFOCUS",
        "top:WM_WINDOWPOSCHANGED", "top:WM_SIZE", "top:WM_MOVE"},
       kSame,
       false},
      {"a child is moved",
       [](Family& f) { SetWindowPos(f.c1, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
       {"c1:WM_WINDOWPOSCHANGING", "c1:WM_WINDOWPOSCHANGED", "c1:WM_MOVE"}},
      {"a child is resized",
       [](Family& f) { SetWindowPos(f.c1, nullptr, 0, 0, 70, 25, SWP_NOMOVE | SWP_NOZORDER); },
       {"c1:WM_WINDOWPOSCHANGING", "c1:WM_WINDOWPOSCHANGED", "c1:WM_SIZE"}},
      {"a child is moved to where it is",
       [](Family& f) { MoveWindow(f.c1, 10, 10, 50, 20, TRUE); },
       {"c1:WM_WINDOWPOSCHANGING"}},
      {"a child is hidden, then hidden again",
       [](Family& f) {
         // The first call accounts for the three messages. The second finds the window already
         // hidden and sends nothing.
         ShowWindow(f.c2, SW_HIDE);
         ShowWindow(f.c2, SW_HIDE);
       },
       {"c2:WM_SHOWWINDOW", "c2:WM_WINDOWPOSCHANGING", "c2:WM_WINDOWPOSCHANGED"}},
      {"the focus moves into the window and from one child to another",
       [](Family& f) {
         // Showing the parent activated it and gave it the focus, so the first call takes the
         // focus from top. The second passes it from c1 to c2, and top hears nothing of that.
         SetFocus(f.c1);
         SetFocus(f.c2);
       },
       {"top:WM_KILLFOCUS", "c1:WM_SETFOCUS", "c1:WM_KILLFOCUS", "c2:WM_SETFOCUS"}},
      {"the focus is set where it already is",
       [](Family& f) {
         // Both expected messages come from the first call; setting the focus where it already is
         // sends none.
         SetFocus(f.c1);
         SetFocus(f.c1);
       },
       {"top:WM_KILLFOCUS", "c1:WM_SETFOCUS"}},
      {"the focused child is destroyed: it is hidden and the focus goes to its parent",
       [](Family& f) {
         // The first two expected messages belong to this call and the rest to DestroyWindow. The
         // child loses the focus after it is hidden but before its WM_DESTROY, so the parent has
         // the focus by the time the child is torn down.
         SetFocus(f.c1);
         DestroyWindow(f.c1);
       },
       {"top:WM_KILLFOCUS", "c1:WM_SETFOCUS", "c1:WM_SHOWWINDOW", "c1:WM_WINDOWPOSCHANGING",
        "c1:WM_WINDOWPOSCHANGED", "c1:WM_KILLFOCUS", "top:WM_SETFOCUS", "c1:WM_DESTROY",
        "c1:WM_NCDESTROY"}},
      {"a window is disabled, disabled again and enabled",
       [](Family& f) {
         // WM_ENABLE is sent only when the state changes: the first call sends one, the repeated
         // one sends none, and enabling sends the second.
         EnableWindow(f.c1, FALSE);
         EnableWindow(f.c1, FALSE);
         EnableWindow(f.c1, TRUE);
       },
       {"c1:WM_ENABLE", "c1:WM_ENABLE"}},
      {"a parent is destroyed: WM_DESTROY parents first, WM_NCDESTROY children first",
       [](Family& f) { DestroyWindow(f.top); },
       {"top:WM_WINDOWPOSCHANGING", "top:WM_WINDOWPOSCHANGED", "top:WM_ACTIVATE",
        "top:WM_KILLFOCUS", "top:WM_DESTROY", "c1:WM_DESTROY", "c2:WM_DESTROY", "c1:WM_NCDESTROY",
        "c2:WM_NCDESTROY", "top:WM_NCDESTROY"}},
      {"a window's text is set",
       [](Family& f) { SetWindowTextA(f.c1, "new text"); },
       {"c1:WM_SETTEXT"}},
  };
  // Each case gets a new log and a new family, so a case that destroys or hides windows leaves
  // nothing behind for the next.
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // These are the messages the log records, so the expected lists are silent about others that
    // Windows sends, such as painting. A case that expects another message needs it added here.
    // The log is declared before the family and so outlives its windows.
    MessageLog log({WM_NCCREATE, WM_CREATE, WM_ACTIVATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE,
                    WM_DESTROY, WM_NCDESTROY, WM_SETTEXT});
    Family family;
    // SW_SHOW also activates the parent, which is why the focus cases begin with top:WM_KILLFOCUS.
    // The cases about a first showing skip this, because that sequence comes only once.
    if (c.shown) ShowWindow(family.top, SW_SHOW);
    // Pumping first lets queued messages arrive, so that the Take below throws them away with
    // those of making and showing the family. Without it they could turn up in the sequence under
    // test.
    PumpMessages();
    log.Take();
    c.act(family);
    // Nothing is pumped between the action and this Take, so the sequence holds what arrived while
    // the action ran. The family is still alive here, which keeps the messages of its own teardown
    // out of the comparison.
    EXPECT_SAME(c.expected, log.Take(), c.known);
  }
}

}  // namespace
