// The BUTTON and STATIC controls: clicks and their notification, the pushed state, their text,
// and what each control class answers about itself (class name, dialog code, id).
#include <functional>
#include <string>
#include <vector>

#include "tests/win32/oracle.h"
#include "tests/win32/test_window.h"

namespace {

// Each case builds a fresh OneControl, acts on the control by messages, and compares its state and
// what ParentProcedure recorded with the expected values. EXPECT_SAME takes the expected value
// first and ends with a Known: kSame, or the side that differs and the reason. The record is one
// global list shared by all parents, so the OneControl must be made before the action, since its
// constructor empties the list.
constexpr int kControlId = 5;
constexpr const char* kParentClass = "ButtonTestParent";

using Commands = std::vector<std::string>;

// What the parent received through WM_COMMAND, as "<id>:<code>"; marked when the window handle
// it carries is not that of the child with that id.
Commands g_commands;

// WM_COMMAND carries the id in the low word of wparam, the notification code in the high word and
// the child's handle in lparam. A click on control 5 is recorded as "5:BN_CLICKED"; other codes
// appear as decimal numbers.
LRESULT CALLBACK ParentProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    const WORD code = HIWORD(wparam);
    std::string entry = std::to_string(LOWORD(wparam)) + ":" +
                        (code == BN_CLICKED ? "BN_CLICKED" : std::to_string(code));
    if (reinterpret_cast<HWND>(lparam) != GetDlgItem(hwnd, LOWORD(wparam))) {
      entry += " (not from that child)";
    }
    g_commands.push_back(entry);
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

HWND CreateParent() {
  RegisterClassOnce(kParentClass, &ParentProcedure);
  return CreateTop(kParentClass, "parent");
}

// One control of `window_class` with the id kControlId in a hidden parent that records the
// commands it receives, which start empty.
struct OneControl {
  // `parent` is declared before `control` and so is initialised first, which the control's
  // creation needs. Messages are pumped before the list is cleared, so that nothing left over from
  // creation counts as a result of the action.
  OneControl(const char* window_class, const char* text, DWORD style)
      : parent(CreateParent()),
        control(CreateControl(parent, window_class, text, style, kControlId)) {
    PumpMessages();
    g_commands.clear();
  }
  OwnedWindow parent;
  // Needs no owner of its own: Windows destroys child windows together with their parent.
  HWND control;
};

// Text longer than 255 characters would come back cut, so test texts must stay shorter.
std::string Text(HWND hwnd) {
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

// BM_GETSTATE answers several flags at once, such as check state and focus, so the pushed bit is
// masked out.
bool IsPushed(HWND button) { return (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

void Click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

// `commands_known` covers only the comparison of commands; the pushed state must agree on both
// sides in each case.
struct ButtonCase {
  const char* what;
  DWORD style;
  std::function<void(HWND)> act;
  Commands expected_commands;
  bool expected_pushed;
  Known commands_known = kSame;
};

TEST(ButtonControl, ClicksNotifyTheParentAndStatesAreKept) {
  const std::string clicked = std::to_string(kControlId) + ":BN_CLICKED";
  const std::vector<ButtonCase> cases = {
      {"a new button is not pushed", BS_PUSHBUTTON, [](HWND) {}, {}, false},
      {"BM_CLICK on a push button", BS_PUSHBUTTON, Click, {clicked}, false},
      {"BM_CLICK on a default push button", BS_DEFPUSHBUTTON, Click, {clicked}, false},
      {"BM_CLICK on a disabled button",
       BS_PUSHBUTTON | WS_DISABLED,
       Click,
       {},
       false,
       {Side::kWine, "Wine bug: a disabled button sends BN_CLICKED, documented not to"}},
      {"BM_SETSTATE TRUE pushes without notifying",
       BS_PUSHBUTTON,
       [](HWND b) { SendMessageA(b, BM_SETSTATE, TRUE, 0); },
       {},
       true},
      {"BM_SETSTATE FALSE releases",
       BS_PUSHBUTTON,
       [](HWND b) {
         // Pushed first, so that the released state at the end is a change and not merely the
         // initial state.
         SendMessageA(b, BM_SETSTATE, TRUE, 0);
         SendMessageA(b, BM_SETSTATE, FALSE, 0);
       },
       {},
       false},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.what);
    OneControl button("BUTTON", "OK", c.style);
    c.act(button.control);
    PumpMessages();
    EXPECT_SAME(c.expected_commands, g_commands, c.commands_known);
    EXPECT_SAME(c.expected_pushed, IsPushed(button.control), kSame);
  }
}

// Window class names are matched without regard to case, but GetClassNameA answers the registered
// spelling: a control made as "BUTTON" says "Button".
struct ClassCase {
  const char* window_class;  // as the control is made
  DWORD style;
  std::string class_name;  // as GetClassNameA answers
  LRESULT dialog_code;
};

TEST(ButtonEditStaticClasses, EachAnswersItsClassNameDialogCodeAndId) {
  const std::vector<ClassCase> cases = {
      {"EDIT", 0, "Edit", DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
      {"BUTTON", BS_PUSHBUTTON, "Button", DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {"BUTTON", BS_DEFPUSHBUTTON, "Button", DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {"STATIC", SS_LEFT, "Static", DLGC_STATIC},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(std::string(c.window_class) + " style " + std::to_string(c.style));
    OneControl one(c.window_class, "text", c.style);
    char name[64] = {};
    GetClassNameA(one.control, name, sizeof(name));
    EXPECT_SAME(c.class_name, std::string(name), kSame);
    // The dialog code tells a dialog which keys the control wants and whether it is a default
    // button, so the two push button styles answer differently.
    EXPECT_SAME(c.dialog_code, SendMessageA(one.control, WM_GETDLGCODE, 0, 0), kSame);
    EXPECT_SAME(kControlId, GetDlgCtrlID(one.control), kSame);
    EXPECT_SAME(one.control, GetDlgItem(one.parent, kControlId), kSame);
  }
}

TEST(ButtonEditStaticClasses, GetDlgItemFindsOnlyDirectChildren) {
  OneControl one("STATIC", "text", SS_LEFT);
  // A child of the control and so a grandchild of the parent, with id 6.
  const HWND inner = CreateControl(one.control, "STATIC", "inner", SS_LEFT, kControlId + 1);
  EXPECT_SAME(one.control, GetParent(inner), kSame);
  // Id 6 exists one level further down, yet the parent must not find it. Id 7, asked next, exists
  // nowhere, and both give the same null.
  EXPECT_SAME(static_cast<HWND>(nullptr), GetDlgItem(one.parent, kControlId + 1), kSame);
  EXPECT_SAME(static_cast<HWND>(nullptr), GetDlgItem(one.parent, kControlId + 2), kSame);
}

struct TextCase {
  const char* window_class;
  DWORD style;
  const char* new_text;
};

TEST(StaticAndButtonText, IsSetAndGot) {
  const std::vector<TextCase> cases = {
      {"STATIC", SS_LEFT, "a longer label"},
      {"STATIC", SS_LEFT, ""},
      {"BUTTON", BS_PUSHBUTTON, "Save as..."},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.window_class) + " set to \"" + c.new_text + "\"");
    OneControl one(c.window_class, "first", c.style);
    // Shows that the text given at creation arrived, so the next check proves a real replacement.
    EXPECT_SAME(std::string("first"), Text(one.control), kSame);
    SetWindowTextA(one.control, c.new_text);
    EXPECT_SAME(std::string(c.new_text), Text(one.control), kSame);
    // The length leaves out the terminating zero: "Save as..." gives 10 and the empty text 0.
    EXPECT_SAME(static_cast<LRESULT>(std::string(c.new_text).size()),
                SendMessageA(one.control, WM_GETTEXTLENGTH, 0, 0), kSame);
  }
}

TEST(StaticControl, GetTextIntoASmallBufferTruncatesAndTerminates) {
  OneControl one("STATIC", "label", SS_LEFT);
  // Filled with x so that the terminator after "lab" can only come from the call.
  char buffer[8] = "xxxxxxx";
  // The size 4 includes the terminating zero, leaving room for three characters of "label"; the
  // result 3 does not count the zero.
  const int copied = GetWindowTextA(one.control, buffer, 4);
  EXPECT_SAME(3, copied, kSame);
  EXPECT_SAME(std::string("lab"), std::string(buffer), kSame);
}

}  // namespace
