// The input method and the built-in "EDIT" class on the headless backend: a scripted composition
// reaches the box as Windows' IME messages in Windows' order, shows at the caret, places the
// candidate window there, commits exactly, and is dropped cleanly when the focus moves.
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "platform/win32/imm.h"

namespace {

// What a subclass of the edit box saw, as a Windows program that watches its box would.
struct Seen {
  UINT msg;
  LPARAM lparam;
  std::u16string composition;  // GCS_COMPSTR while WM_IME_COMPOSITION was handled
  LONG cursor;                 // GCS_CURSORPOS at that time
};
std::vector<Seen> g_seen;
WNDPROC g_edit_proc = nullptr;

std::u16string ReadComposition(HWND hwnd, DWORD which) {
  HIMC context = ImmGetContext(hwnd);
  LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
  std::u16string text(bytes > 0 ? static_cast<size_t>(bytes) / 2 : 0, u'\0');
  if (bytes > 0) ImmGetCompositionStringW(context, which, text.data(), static_cast<DWORD>(bytes));
  ImmReleaseContext(hwnd, context);
  return text;
}

LRESULT CALLBACK WatchingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  bool ime = msg == WM_IME_STARTCOMPOSITION || msg == WM_IME_COMPOSITION ||
             msg == WM_IME_ENDCOMPOSITION || msg == WM_IME_CHAR || msg == WM_CHAR;
  if (ime) {
    Seen seen{msg, lparam, {}, 0};
    if (msg == WM_IME_COMPOSITION) {
      seen.composition =
          ReadComposition(hwnd, (lparam & GCS_RESULTSTR) ? GCS_RESULTSTR : GCS_COMPSTR);
      HIMC context = ImmGetContext(hwnd);
      seen.cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
      ImmReleaseContext(hwnd, context);
    }
    g_seen.push_back(seen);
  }
  return CallWindowProcA(g_edit_proc, hwnd, msg, wparam, lparam);
}

class EditImeTest : public ControlsTest {
 protected:
  HWND WatchedEdit(const char* text = "") {
    HWND edit = MakeEdit(text);
    g_edit_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProc)));
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
    DrainMessages();
    g_seen.clear();
    TakeNotifications();
    return edit;
  }
  void Compose(const std::string& utf8, int cursor) {
    backend_->Compose(dialog_, utf8, cursor);
    DrainMessages();
  }
  void Commit(const std::string& utf8) {
    backend_->CommitComposition(dialog_, utf8);
    DrainMessages();
  }
  // The composition's underline: the longest run of dark pixels in any row of the box. Letters
  // leave gaps between them; only a line is long and unbroken.
  int UnderlinePixels(HWND edit) {
    RECT box = ClientRectInTop(edit);
    platform::PixelBuffer shot = Shot();
    int longest = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      int run = 0;
      for (int x = box.left; x < box.right; ++x) {
        run = CountDark(shot, RECT{x, y, x + 1, y + 1}) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  }
};

TEST_F(EditImeTest, ACompositionArrivesAsImeMessagesInWindowsOrderAndCommitsExactly) {
  HWND edit = WatchedEdit("a");
  Compose("z", 1);
  Compose("zhong", 5);
  Compose("zhong wen", 5);  // the input method's own cursor, inside its string
  Commit("中文");

  std::vector<UINT> order;
  for (const Seen& seen : g_seen) order.push_back(seen.msg);
  // The watching procedure reads ANSI: the result's characters come as WM_IME_CHAR, each a
  // whole double-byte character, and the box inserts them itself (no WM_CHAR).
  EXPECT_EQ(order,
            (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                               WM_IME_COMPOSITION, WM_IME_COMPOSITION, WM_IME_CHAR, WM_IME_CHAR,
                               WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
  ASSERT_EQ(g_seen.size(), 9u);
  EXPECT_EQ(g_seen[1].composition, u"z");
  EXPECT_EQ(g_seen[2].composition, u"zhong");
  EXPECT_EQ(g_seen[3].composition, u"zhong wen");
  EXPECT_EQ(g_seen[3].cursor, 5);
  EXPECT_EQ(g_seen[3].lparam, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
  EXPECT_EQ(g_seen[4].lparam, GCS_RESULTSTR);
  EXPECT_EQ(g_seen[4].composition, u"中文");
  EXPECT_EQ(WideTextOf(edit), "a中文");
  EXPECT_EQ(CountCode(EN_CHANGE), 2);  // one per character of the result, none while composing
}

TEST_F(EditImeTest, QueuedChangesEachCarryTheirOwnString) {
  WatchedEdit();
  // Three changes wait in the queue before the box sees the first.
  backend_->Compose(dialog_, "n", 1);
  backend_->Compose(dialog_, "ni", 2);
  backend_->CommitComposition(dialog_, "你");
  backend_->Compose(dialog_, "h", 1);
  DrainMessages();
  std::vector<std::u16string> strings;
  for (const Seen& seen : g_seen) {
    if (seen.msg == WM_IME_COMPOSITION) strings.push_back(seen.composition);
  }
  EXPECT_EQ(strings, (std::vector<std::u16string>{u"n", u"ni", u"你", u"", u"h"}));
}

TEST_F(EditImeTest, TheCompositionShowsUnderlinedAtTheCaretAndTheCandidateWindowFollowsIt) {
  HWND edit = WatchedEdit("ab");
  int plain = UnderlinePixels(edit);
  RECT before = backend_->text_cursor_rects().at(dialog_);

  Compose("zhong", 5);
  EXPECT_GT(UnderlinePixels(edit), plain + 20);
  RECT composing = backend_->text_cursor_rects().at(dialog_);
  EXPECT_GT(composing.left, before.left + 15);  // after "zhong", where the input method's cursor is
  EXPECT_EQ(composing.top, before.top);
  EXPECT_GT(composing.bottom, composing.top);
  // The cursor inside the composition moves the candidate window with it.
  Compose("zhong", 2);
  RECT inside = backend_->text_cursor_rects().at(dialog_);
  EXPECT_LT(inside.left, composing.left);
  EXPECT_GT(inside.left, before.left);
  EXPECT_EQ(WideTextOf(edit), "ab");  // nothing typed into the box yet

  Commit("中");
  EXPECT_LT(UnderlinePixels(edit), 15);  // the longest stroke of 中 is shorter than the line
  EXPECT_EQ(WideTextOf(edit), "ab中");
}

TEST_F(EditImeTest, ALongCompositionScrollsTheBoxAndTheCandidateWindowStaysInside) {
  HWND edit = WatchedEdit(std::string(40, 'x').c_str());
  RECT box = ClientRectInTop(edit);
  Compose("zhongwenzhongwenzhongwen", 24);
  RECT cursor = backend_->text_cursor_rects().at(dialog_);
  EXPECT_GE(cursor.left, box.left);
  EXPECT_LE(cursor.left, box.right);
}

TEST_F(EditImeTest, MovingTheFocusOrClickingDropsTheCompositionAndResetsTheInputMethod) {
  HWND first = WatchedEdit("keep");
  HWND second = MakeControl("EDIT", "other", WS_TABSTOP | ES_AUTOHSCROLL, 20, 80, 188, 25, 102,
                            WS_EX_CLIENTEDGE);
  int plain = UnderlinePixels(first);
  Compose("zhong", 5);
  int resets = backend_->input_method_resets(dialog_);

  RECT other = ClientRectInTop(second);
  ClickAt(second, 5, (other.bottom - other.top) / 2);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_GT(backend_->input_method_resets(dialog_), resets);
  EXPECT_LE(UnderlinePixels(first), plain + 2);
  // The input method then reports its composition gone; nothing reaches either box.
  backend_->Compose(dialog_, "", 0);
  backend_->EndComposition(dialog_);
  DrainMessages();
  EXPECT_EQ(WideTextOf(first), "keep");
  EXPECT_EQ(WideTextOf(second), "other");
  EXPECT_EQ(g_seen.back().msg, static_cast<UINT>(WM_IME_ENDCOMPOSITION));

  // A click inside the composing box itself drops it too.
  SetFocus(first);
  DrainMessages();
  Compose("wen", 3);
  resets = backend_->input_method_resets(dialog_);
  ClickAt(first, 3, 5);
  EXPECT_GT(backend_->input_method_resets(dialog_), resets);
  Type("!");
  EXPECT_EQ(WideTextOf(first), "!keep");
}

TEST_F(EditImeTest, AnyCharacterTypedOrCommittedIsKept) {
  // No watching subclass here: an ANSI procedure in between would see "?" for these, as it
  // would on Windows.
  HWND edit = MakeEdit();
  SetFocus(edit);
  Type("한국어 😀 café ☕");
  Commit("𠀀");  // outside the BMP, from the input method
  EXPECT_EQ(WideTextOf(edit), "한국어 😀 café ☕𠀀");
  // The ANSI read still gives what GBK holds, "?" for the rest.
  EXPECT_EQ(TextOf(edit), "??? ? caf\xA8\xA6 ??");
  Compose("", 0);
}

}  // namespace
