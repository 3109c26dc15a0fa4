// The EDIT control's messages: the selection, replacing it, typed characters, the text limit,
// undo, the styles that restrict typing, and the notifications the parent receives.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/win32/oracle.h"
#include "tests/win32/test_window.h"

namespace {

// Each case makes a fresh EditBox, drives it with the messages a program or a typing user would
// send, and reads the result back through messages. Text, selection, limit and undo state are
// asked from the control, while notifications come from the global list that ParentProcedure
// fills. That list is shared by all parents and emptied by the EditBox constructor, so the box
// must exist before the action starts. A case's Known marks an agreed difference between the
// sides; kSame means there is none.
constexpr int kEditId = 7;
constexpr const char* kParentClass = "EditTestParent";

using Selection = std::pair<DWORD, DWORD>;
using Notifications = std::vector<std::string>;

// What the parent received through WM_COMMAND, as "EN_X"; marked when the id or the window
// handle it carries is not the edit's.
Notifications g_notifications;

std::string NotificationName(WORD code) {
  switch (code) {
    case EN_SETFOCUS:
      return "EN_SETFOCUS";
    case EN_KILLFOCUS:
      return "EN_KILLFOCUS";
    case EN_CHANGE:
      return "EN_CHANGE";
    case EN_UPDATE:
      return "EN_UPDATE";
    case EN_MAXTEXT:
      return "EN_MAXTEXT";
  }
  return "0x" + std::to_string(code);
}

// The low word of wparam is the control's id, the high word the notification code, and lparam the
// control's handle. Both id and handle are checked, so a notification with one right and the other
// wrong is still marked.
LRESULT CALLBACK ParentProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    std::string entry = NotificationName(HIWORD(wparam));
    const HWND edit = GetDlgItem(hwnd, kEditId);
    if (LOWORD(wparam) != kEditId || reinterpret_cast<HWND>(lparam) != edit) {
      entry += " (not from the edit)";
    }
    g_notifications.push_back(entry);
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

HWND CreateParent() {
  RegisterClassOnce(kParentClass, &ParentProcedure);
  return CreateTop(kParentClass, "parent");
}

// A single-line edit (unless `style` says otherwise) in a hidden parent that records its
// notifications, which start empty.
struct EditBox {
  // ES_AUTOHSCROLL is always added, because without it an edit takes only as much typed text as
  // fits its visible width, which would blur the limit tests. The parent is declared first and so
  // exists when the edit is created. Pumping before the clear keeps notifications from creation
  // out of the list.
  explicit EditBox(const char* text, DWORD style = 0)
      : parent(CreateParent()),
        edit(CreateControl(parent, "EDIT", text, ES_AUTOHSCROLL | style, kEditId, 200, 24)) {
    PumpMessages();
    g_notifications.clear();
  }
  OwnedWindow parent;
  HWND edit;
};

// Holds at most 255 characters and the terminator, so the texts in the cases must stay shorter.
std::string Text(HWND hwnd) {
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

Selection GetSel(HWND edit) {
  // A start value that no case expects, so a control that writes nothing through the pointers is
  // noticed.
  DWORD start = 0xBAD;
  DWORD end = 0xBAD;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// The ends may come in either order. An end of -1 means the end of the text and a start of -1
// drops the selection; the casts carry the sign through to the message parameters.
void SetSel(HWND edit, int start, int end) {
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

// Replaces the selection undoably.
void ReplaceSel(HWND edit, const char* text) {
  // TRUE in wparam keeps the replacement in the undo buffer, which the undo cases rely on. With an
  // empty selection the text is inserted at the caret.
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// Sends each character as typed: WM_CHAR with a repeat count of one.
void Type(HWND edit, const char* chars) {
  for (const char* c = chars; *c != '\0'; ++c) {
    // The cast keeps a byte of 0x80 or more from being sign-extended into a huge character code.
    SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
  }
}

// The limit holds back typed characters; it neither cuts existing text nor restricts WM_SETTEXT,
// as the cases below show.
void LimitText(HWND edit, int limit) { SendMessageA(edit, EM_SETLIMITTEXT, limit, 0); }

// `known` covers all three comparisons of a case: text, length and selection.
struct EditCase {
  const char* what;
  const char* text;  // the text the edit is made with
  DWORD style;
  std::function<void(HWND)> act;
  std::string expected_text;
  Selection expected_selection;
  Known known = kSame;
};

TEST(EditControl, TextAndSelectionAfterEachEdit) {
  const std::vector<EditCase> cases = {
      {"EM_SETSEL selects a range",
       "hello world",
       0,
       [](HWND e) { SetSel(e, 2, 5); },
       "hello world",
       {2, 5}},
      {"EM_SETSEL with the ends reversed",
       "hello world",
       0,
       [](HWND e) { SetSel(e, 5, 2); },
       "hello world",
       {2, 5}},
      {"EM_SETSEL 0,-1 selects everything",
       "hello world",
       0,
       [](HWND e) { SetSel(e, 0, -1); },
       "hello world",
       {0, 11}},
      {"EM_SETSEL past the end stops at the end",
       "hello world",
       0,
       [](HWND e) { SetSel(e, 3, 100); },
       "hello world",
       {3, 11}},
      {"EM_SETSEL -1 drops the selection, the caret staying at its end",
       "hello world",
       0,
       [](HWND e) {
         // A selection is made first so that there is an end for the caret to stay at: from 1 to 4
         // it collapses to 4.
         SetSel(e, 1, 4);
         SetSel(e, -1, 0);
       },
       "hello world",
       {4, 4}},
      {"EM_REPLACESEL replaces the selection and puts the caret after the new text",
       "hello world",
       0,
       [](HWND e) {
         // Five characters give way to three, so the caret ends at 0 + 3.
         SetSel(e, 0, 5);
         ReplaceSel(e, "bye");
       },
       "bye world",
       {3, 3}},
      {"EM_REPLACESEL without a selection inserts at the caret",
       "hello world",
       0,
       [](HWND e) {
         // Equal ends make an empty selection, which is simply the caret at 5, after "hello".
         SetSel(e, 5, 5);
         ReplaceSel(e, ",");
       },
       "hello, world",
       {6, 6}},
      {"a typed character is inserted at the caret",
       "ac",
       0,
       [](HWND e) {
         SetSel(e, 1, 1);
         Type(e, "b");
       },
       "abc",
       {2, 2}},
      {"a typed character replaces the selection",
       "hello",
       0,
       [](HWND e) {
         // Selects "ell", which the typed X replaces as a whole; the caret follows it at 2.
         SetSel(e, 1, 4);
         Type(e, "X");
       },
       "hXo",
       {2, 2}},
      {"backspace deletes the character before the caret",
       "abc",
       0,
       [](HWND e) {
         SetSel(e, 2, 2);
         Type(e, "\b");
       },
       "ac",
       {1, 1}},
      {"backspace deletes the selection only",
       "hello",
       0,
       [](HWND e) {
         // Only "ell" goes. The "h" before the selection stays, although backspace at a bare caret
         // would have removed it.
         SetSel(e, 1, 4);
         Type(e, "\b");
       },
       "ho",
       {1, 1}},
      {"backspace at the start changes nothing",
       "abc",
       0,
       [](HWND e) {
         SetSel(e, 0, 0);
         Type(e, "\b");
       },
       "abc",
       {0, 0}},
      {"WM_SETTEXT puts the caret at the start",
       "abc",
       0,
       [](HWND e) {
         // Moves the selection away from the start, so that ending at 0 is the work of WM_SETTEXT.
         SetSel(e, 1, 2);
         SetWindowTextA(e, "new text");
       },
       "new text",
       {0, 0}},
      {"typing stops at the limit",
       "",
       0,
       [](HWND e) {
         // The first three characters fill the limit; "d" and "e" are refused and the caret stays
         // at 3.
         LimitText(e, 3);
         Type(e, "abcde");
       },
       "abc",
       {3, 3}},
      {"at the limit a typed character may still replace a selection",
       "abc",
       0,
       [](HWND e) {
         // The text is already full, but replacing one selected character leaves the length at 3,
         // so the limit is not exceeded.
         LimitText(e, 3);
         SetSel(e, 0, 1);
         Type(e, "X");
       },
       "Xbc",
       {1, 1}},
      {"WM_SETTEXT is not cut to the limit",
       "",
       0,
       [](HWND e) {
         LimitText(e, 3);
         SetWindowTextA(e, "abcdef");
       },
       "abcdef",
       {0, 0}},
      {"ES_NUMBER refuses typed non-digits",
       "12",
       ES_NUMBER,
       [](HWND e) {
         // "a" and "-" are dropped and only the 3 between them arrives, which shows that a refused
         // character does not stop the ones after it.
         SetSel(e, 2, 2);
         Type(e, "a3-");
       },
       "123",
       {3, 3}},
      {"ES_NUMBER still takes any text through EM_REPLACESEL",
       "12",
       ES_NUMBER,
       [](HWND e) {
         // The digit filter works on typed characters, not on text that a program inserts.
         SetSel(e, 2, 2);
         ReplaceSel(e, "x");
       },
       "12x",
       {3, 3}},
      {"ES_READONLY ignores typed characters",
       "abc",
       ES_READONLY,
       [](HWND e) {
         SetSel(e, 3, 3);
         // Sends both a character and a backspace, so that neither inserting nor deleting by
         // keyboard gets through.
         Type(e, "d\b");
       },
       "abc",
       {3, 3}},
      {"ES_READONLY still takes EM_REPLACESEL",
       "abc",
       ES_READONLY,
       [](HWND e) {
         SetSel(e, 3, 3);
         ReplaceSel(e, "d");
       },
       "abcd",
       {4, 4}},
      {"ES_PASSWORD keeps the real text",
       "",
       ES_PASSWORD,
       [](HWND e) { Type(e, "pw1"); },
       "pw1",
       {3, 3}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditBox box(c.text, c.style);
    c.act(box.edit);
    EXPECT_SAME(c.expected_text, Text(box.edit), c.known);
    // Asks the control for its length directly, which does not pass through the fixed buffer of
    // Text.
    EXPECT_SAME(static_cast<LRESULT>(c.expected_text.size()),
                SendMessageA(box.edit, WM_GETTEXTLENGTH, 0, 0), c.known);
    EXPECT_SAME(c.expected_selection, GetSel(box.edit), c.known);
  }
}

TEST(EditControl, GetSelAnswersBothEndsInItsResult) {
  EditBox box("hello world");
  SetSel(box.edit, 7, 3);
  // With null pointers the two ends come back only in the result, start in the low word and end in
  // the high word. The reversed 7, 3 is put in order, giving 0x00070003. This form can hold only
  // positions that fit 16 bits.
  const LRESULT result = SendMessageA(box.edit, EM_GETSEL, 0, 0);
  EXPECT_SAME(Selection(3, 7), Selection(LOWORD(result), HIWORD(result)), kSame);
}

struct LimitCase {
  const char* what;
  DWORD style;
  WPARAM limit;
  LRESULT expected;
  Known known = kSame;
};

TEST(EditControl, LimitTextSetsTheLimitGetLimitTextAnswers) {
  const std::vector<LimitCase> cases = {
      {"a limit of 5", 0, 5, 5},
      {"EM_LIMITTEXT 0 on a single-line edit sets the largest limit", 0, 0, 0x7FFFFFFE},
      {"EM_LIMITTEXT 0 on a multiline edit sets no limit",
       ES_MULTILINE,
       0,
       static_cast<LRESULT>(static_cast<DWORD>(-1)),
       {Side::kLayer,
        "the layer caps every limit at 0x7FFFFFFE; the program has no multi-line box"}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditBox box("", c.style);
    SendMessageA(box.edit, EM_LIMITTEXT, c.limit, 0);
    // The answer is the limit in force and not the number sent: 0 on a single-line edit reads back
    // as 0x7FFFFFFE.
    EXPECT_SAME(c.expected, SendMessageA(box.edit, EM_GETLIMITTEXT, 0, 0), c.known);
  }
}

struct UndoCase {
  const char* what;
  std::function<void(HWND)> act;  // on an edit made with "abc"
  bool can_undo;
  std::string text_after_undo;
  Known known = kSame;
};

TEST(EditControl, UndoRestoresTheTextBeforeTheLastEdit) {
  const std::vector<UndoCase> cases = {
      {"nothing was edited", [](HWND) {}, false, "abc"},
      {"an undoable EM_REPLACESEL",
       [](HWND e) {
         SetSel(e, 0, 1);
         // Turns "abc" into "Xbc"; the undo brings back the replaced "a" and not just removes the
         // X.
         ReplaceSel(e, "X");
       },
       true, "abc"},
      {"typed characters",
       [](HWND e) {
         SetSel(e, 3, 3);
         // Characters typed in a row form one undo step, so a single EM_UNDO takes "abcde" back to
         // "abc".
         Type(e, "de");
       },
       true, "abc"},
      {"an edit, then EM_EMPTYUNDOBUFFER",
       [](HWND e) {
         // Nothing was selected since creation, so the caret is at 0 and the X is inserted in
         // front: "Xabc". Emptying the buffer leaves that text in place with nothing to undo.
         ReplaceSel(e, "X");
         SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
       },
       false, "Xabc"},
      {"an edit, then WM_SETTEXT",
       [](HWND e) {
         ReplaceSel(e, "X");
         // Setting the whole text also discards the undo buffer, so the earlier X cannot be taken
         // back and "new" remains.
         SetWindowTextA(e, "new");
       },
       false, "new"},
      {"an edit, then EM_UNDO: the undo is undone",
       [](HWND e) {
         SetSel(e, 3, 3);
         ReplaceSel(e, "d");
         // This undo takes "abcd" back to "abc" and is itself undoable, so the undo sent by the
         // test loop restores "abcd".
         SendMessageA(e, EM_UNDO, 0, 0);
       },
       true, "abcd"},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditBox box("abc");
    c.act(box.edit);
    // Must be asked before EM_UNDO is sent, since an undo can itself be undone and would change
    // the answer.
    EXPECT_SAME(static_cast<LRESULT>(c.can_undo), SendMessageA(box.edit, EM_CANUNDO, 0, 0),
                c.known);
    // A single-line edit answers TRUE to EM_UNDO whether or not there was anything to undo.
    EXPECT_SAME(static_cast<LRESULT>(TRUE), SendMessageA(box.edit, EM_UNDO, 0, 0), c.known);
    EXPECT_SAME(c.text_after_undo, Text(box.edit), c.known);
  }
}

// `expected` is compared as a whole list, so the order and number of notifications matter; an
// empty list means that the parent must hear nothing.
struct NotificationCase {
  const char* what;
  const char* text;  // the text the edit is made with
  DWORD style;
  std::function<void(HWND)> act;
  Notifications expected;
  Known known = kSame;
};

TEST(EditControl, ParentIsNotifiedOfChangesThroughWmCommand) {
  const std::vector<NotificationCase> cases = {
      {"a typed character", "", 0, [](HWND e) { Type(e, "a"); }, {"EN_UPDATE", "EN_CHANGE"}},
      {"EM_REPLACESEL", "abc", 0, [](HWND e) { ReplaceSel(e, "X"); }, {"EN_UPDATE", "EN_CHANGE"}},
      {"WM_SETTEXT",
       "abc",
       0,
       [](HWND e) { SetWindowTextA(e, "new"); },
       {"EN_UPDATE", "EN_CHANGE"}},
      {"EM_SETSEL", "abc", 0, [](HWND e) { SetSel(e, 0, 2); }, {}},
      {"a non-digit typed in an ES_NUMBER edit", "1", ES_NUMBER, [](HWND e) { Type(e, "a"); }, {}},
  };
  for (const NotificationCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditBox box(c.text, c.style);
    c.act(box.edit);
    // Lets any notification still in the queue reach the parent before the list is compared.
    PumpMessages();
    EXPECT_SAME(c.expected, g_notifications, c.known);
  }
}

TEST(EditControl, CharacterRefusedAtTheLimitNotifiesEnMaxTextFirst) {
  EditBox box("abc");
  LimitText(box.edit, 3);
  // The caret is put at the end with nothing selected. A selection would make room for the new
  // character, and it would be accepted.
  SetSel(box.edit, 3, 3);
  Type(box.edit, "d");
  PumpMessages();
  // Whether EN_UPDATE and EN_CHANGE follow, the text being unchanged, is not documented.
  const std::string first = g_notifications.empty() ? "" : g_notifications.front();
  EXPECT_SAME(std::string("EN_MAXTEXT"), first, kSame);
  // The notification must come with a real refusal: the typed "d" leaves no trace in the text.
  EXPECT_SAME(std::string("abc"), Text(box.edit), kSame);
}

}  // namespace
