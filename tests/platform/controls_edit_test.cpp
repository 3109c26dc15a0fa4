// The built-in "EDIT" class through real input on the headless backend: typing (read back as GBK
// through the ANSI calls, exactly through the wide ones), caret and selection in UTF-16 units,
// clipboard, scrolling, limits, notifications and what the box shows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls_fixture.h"

namespace {

class EditTest : public ControlsTest {
 protected:
  HWND FocusedEdit(const char* text = "", int width = 188, DWORD style = 0) {
    HWND edit = MakeEdit(text, width, style);
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    SetFocus(edit);
    DrainMessages();
    TakeNotifications();
    return edit;
  }
  static std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  static POINT Caret() {
    POINT p{};
    GetCaretPos(&p);
    return p;
  }
};

TEST_F(EditTest, TypedAsciiAndChineseComeBackAsGbkBytesAndShowAsText) {
  HWND edit = FocusedEdit();
  RECT box = ClientRectInTop(edit);
  int empty_ink = CountDark(Shot(), box);  // the caret line only

  Type("QR 码");
  EXPECT_EQ(TextOf(edit), "QR \xC2\xEB");
  EXPECT_EQ(GetWindowTextLengthA(edit), 5);
  int ascii_and_one = CountDark(Shot(), box);
  EXPECT_GT(ascii_and_one, empty_ink + 40);

  Type("中文");
  EXPECT_EQ(TextOf(edit), "QR \xC2\xEB\xD6\xD0\xCE\xC4");
  EXPECT_GT(CountDark(Shot(), box), ascii_and_one + 40);
  // One EN_CHANGE per character, not per byte: a lead byte waits for its trail byte.
  EXPECT_EQ(CountCode(EN_CHANGE), 6);
  EXPECT_EQ(notifications_.back(), (Notification{101, EN_CHANGE, edit}));
}

TEST_F(EditTest, LeadByteIsHeldUntilItsTrailByteArrives) {
  HWND edit = FocusedEdit("a");
  SendMessageA(edit, EM_SETSEL, 1, 1);
  SendMessageA(edit, WM_CHAR, 0xD6, 0);
  EXPECT_EQ(TextOf(edit), "a");
  SendMessageA(edit, WM_CHAR, 0xD0, 0);
  EXPECT_EQ(TextOf(edit), "a\xD6\xD0");
  // A lead byte followed by a byte that cannot end a character is dropped.
  SendMessageA(edit, WM_CHAR, 0xD6, 0);
  SendMessageA(edit, WM_CHAR, 0x08, 0);  // Backspace still works
  EXPECT_EQ(TextOf(edit), "a");
  // The input method's whole character.
  SendMessageA(edit, WM_IME_CHAR, 0xCEC4, 0);
  EXPECT_EQ(TextOf(edit), "a\xCE\xC4");
  // UTF-16 callers: a surrogate pair arrives as two units and is inserted whole.
  SendMessageW(edit, WM_CHAR, 0xD83D, 0);
  EXPECT_EQ(WideTextOf(edit), "a文");
  SendMessageW(edit, WM_CHAR, 0xDE00, 0);
  EXPECT_EQ(WideTextOf(edit), "a文😀");
  EXPECT_EQ(TextOf(edit), "a\xCE\xC4?");  // GBK has no emoji
  // A second half alone is dropped.
  SendMessageW(edit, WM_CHAR, 0xDE00, 0);
  EXPECT_EQ(WideTextOf(edit), "a文😀");
}

TEST_F(EditTest, BackspaceAndDeleteRemoveWholeDoubleByteCharacters) {
  HWND edit = FocusedEdit();
  Type("a中b文");
  Press(VK_BACK);  // 文
  EXPECT_EQ(TextOf(edit), Gbk("a中b"));
  Press(VK_LEFT);
  Press(VK_BACK);  // 中
  EXPECT_EQ(TextOf(edit), "ab");
  Type("汉");
  Press(VK_HOME);
  Press(VK_RIGHT);
  Press(VK_DELETE);  // 汉
  EXPECT_EQ(TextOf(edit), "ab");
}

TEST_F(EditTest, CtrlBackspaceAndCtrlDeleteRemoveAWord) {
  struct Case {
    const char* name;
    UINT vk;
    int caret;
    const char* after;
  } cases[] = {
      {"back to the word's start", VK_BACK, 9, "二维码 QR code"},
      {"back over the spaces too", VK_BACK, 4, "make QR code"},
      {"on to the next word", VK_DELETE, 0, "make QR code"},
      {"from inside a word", VK_DELETE, 6, "二维码 maQR code"},
      {"nothing before the start", VK_BACK, 0, "二维码 make QR code"},
  };
  for (const Case& c : cases) {
    HWND edit = FocusedEdit(Gbk("二维码 make QR code").c_str());
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.caret), c.caret);
    PressWith(VK_CONTROL, c.vk);
    EXPECT_EQ(WideTextOf(edit), c.after) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, ArrowsAndDeletionNeverSplitASurrogatePair) {
  HWND edit = FocusedEdit();
  Type("中😀a");  // units: 4E2D, D83D DE00, 61
  Press(VK_HOME);
  std::vector<DWORD> rightwards;
  for (int i = 0; i < 4; ++i) {
    Press(VK_RIGHT);
    rightwards.push_back(Selection(edit).second);
  }
  EXPECT_EQ(rightwards, (std::vector<DWORD>{1, 3, 4, 4}));
  std::vector<DWORD> leftwards;
  for (int i = 0; i < 4; ++i) {
    Press(VK_LEFT);
    leftwards.push_back(Selection(edit).second);
  }
  EXPECT_EQ(leftwards, (std::vector<DWORD>{3, 1, 0, 0}));
  // Positions a program asks for inside a pair move to its start.
  SendMessageA(edit, EM_SETSEL, 2, 0);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 1}));
  PressWith(VK_SHIFT, VK_END);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{1, 4}));
  // Backspace and Delete take the pair whole.
  SendMessageA(edit, EM_SETSEL, 3, 3);
  Press(VK_BACK);
  EXPECT_EQ(WideTextOf(edit), "中a");
  Type("😀");
  Press(VK_LEFT);
  Press(VK_DELETE);
  EXPECT_EQ(WideTextOf(edit), "中a");
}

TEST_F(EditTest, ShiftHomeThenCtrlXCutsToTheClipboardAsUtf8) {
  HWND edit = FocusedEdit();
  Type("keep 二维码");
  Press(VK_LEFT);
  Press(VK_LEFT);
  PressWith(VK_SHIFT, VK_LEFT);
  PressWith(VK_SHIFT, VK_HOME);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 6}));
  TakeNotifications();
  PressWith(VK_CONTROL, 'X');
  EXPECT_EQ(backend_->GetClipboardText(), "keep 二");
  EXPECT_EQ(TextOf(edit), Gbk("维码"));
  EXPECT_EQ(CountCode(EN_CHANGE), 1);
  // Ctrl+A, Ctrl+C copy without changing anything.
  PressWith(VK_CONTROL, 'A');
  PressWith(VK_CONTROL, 'C');
  EXPECT_EQ(backend_->GetClipboardText(), "维码");
  EXPECT_EQ(TextOf(edit), Gbk("维码"));
}

TEST_F(EditTest, PasteInsertsTheFirstLineAtTheCaret) {
  struct Case {
    const char* clipboard;
    const char* first_line;
  } cases[] = {
      {"粘贴", "粘贴"},
      {"第一行\r\n第二行", "第一行"},
      {"one\ntwo", "one"},
      {"\nnothing", ""},
  };
  for (const Case& c : cases) {
    HWND edit = FocusedEdit("[]");
    SendMessageA(edit, EM_SETSEL, 1, 1);
    backend_->SetClipboardText(c.clipboard);
    PressWith(VK_CONTROL, 'V');
    EXPECT_EQ(TextOf(edit), Gbk(std::string("[") + c.first_line + "]")) << c.clipboard;
    // WM_PASTE does the same, replacing the selection.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), Gbk(c.first_line)) << c.clipboard;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, TypingPastTheRightEdgeScrollsSoTheCaretStaysVisible) {
  HWND edit = FocusedEdit("", 80);
  RECT client;
  GetClientRect(edit, &client);
  Type("the quick brown fox jumps over the lazy dog");
  POINT caret = Caret();
  EXPECT_GE(caret.x, client.right / 2);
  EXPECT_LT(caret.x, client.right);
  // The end of the text is what shows: ink reaches the right part of the box.
  RECT box = ClientRectInTop(edit);
  RECT right_half{box.left + (box.right - box.left) / 2, box.top, box.right, box.bottom};
  EXPECT_GT(CountDark(Shot(), right_half), 20);
  Press(VK_HOME);
  EXPECT_EQ(Caret().x, 2);
  Press(VK_END);
  EXPECT_EQ(Caret().x, caret.x);
  // Deleting everything scrolls back.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  Press(VK_DELETE);
  EXPECT_EQ(Caret().x, 2);
}

// EM_POSFROMCHAR gives a character's top-left in client coordinates as the line is scrolled
// (signed: scrolled out is negative), -1 past the last character; EM_CHARFROMPOS gives the
// boundary nearest to a point, line 0.
TEST_F(EditTest, PositionsOfCharactersFollowTheCaretAndTheScroll) {
  HWND edit = FocusedEdit("abc", 80);
  auto x_of = [edit](WPARAM index) {
    return GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, index, 0));
  };
  EXPECT_EQ(x_of(0), 2);  // the margin
  SendMessageW(edit, EM_SETSEL, 2, 2);
  EXPECT_EQ(x_of(2), Caret().x);
  EXPECT_EQ(GET_Y_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 2, 0)), Caret().y);
  EXPECT_EQ(SendMessageW(edit, EM_POSFROMCHAR, 3, 0), -1);
  for (WPARAM boundary : {0, 1, 2}) {
    LPARAM at = MAKELPARAM(x_of(boundary) + 1, 5);
    EXPECT_EQ(SendMessageW(edit, EM_CHARFROMPOS, 0, at), static_cast<LRESULT>(boundary));
  }
  EXPECT_EQ(SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(79, 5)), 3);

  SendMessageW(edit, EM_SETSEL, 3, 3);
  Type(" the quick brown fox jumps over the lazy dog");
  EXPECT_LT(x_of(0), 0);
  EXPECT_LT(x_of(46), Caret().x);  // the last "g", just before the caret at the end
  EXPECT_GT(x_of(46), Caret().x - 20);
}

TEST_F(EditTest, EnterEscapeTabAndOtherControlCharactersChangeNothing) {
  HWND edit = FocusedEdit("ab");
  SendMessageA(edit, EM_SETSEL, 2, 2);
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  Press(VK_TAB);
  for (WPARAM ch : {0x00, 0x0A, 0x0D, 0x1B}) SendMessageA(edit, WM_CHAR, ch, 0);
  EXPECT_EQ(TextOf(edit), "ab");
  EXPECT_EQ(CountCode(EN_CHANGE), 0);
}

TEST_F(EditTest, MouseDragSelectsAndClickPlacesTheCaret) {
  HWND edit = FocusedEdit("drag me");
  SetFocus(nullptr);
  DrainMessages();
  RECT box = ClientRectInTop(edit);
  int y = (box.top + box.bottom) / 2;
  // Pressing gives the focus (without selecting everything) and places the caret.
  MouseEvent(0, box.right - 5, y);
  MouseEvent(1, box.right - 5, y);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetCapture(), edit);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{7, 7}));
  // Dragging to the left, even beyond the box, selects back to the start.
  MouseEvent(0, box.left - 10, y);
  MouseEvent(2, box.left - 10, y);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 7}));
  backend_->AdvanceClock(1000);
  ClickAt(edit, 1, 10);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
  // A second press at the same place soon after selects the word.
  backend_->AdvanceClock(1000);
  ClickAt(edit, 8, 10);
  ClickAt(edit, 8, 10);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 4}));
}

TEST_F(EditTest, SelectionShowsInHighlightColoursOnlyWhileFocused) {
  HWND edit = MakeEdit("selected text");
  RECT box = ClientRectInTop(edit);
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(CountColour(Shot(), box, highlight), 0);
  SetFocus(edit);
  platform::PixelBuffer focused = Shot();
  EXPECT_GT(CountColour(focused, box, highlight), 300);
  // Highlighted text is drawn in the highlight text colour: only the caret line is dark.
  EXPECT_LE(CountDark(focused, box), 20);
  SetFocus(nullptr);
  EXPECT_EQ(CountColour(Shot(), box, highlight), 0);
  // ES_NOHIDESEL keeps it.
  SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_NOHIDESEL);
  InvalidateRect(edit, nullptr, TRUE);
  EXPECT_GT(CountColour(Shot(), box, highlight), 300);
}

TEST_F(EditTest, CaretBlinksWhileFocusedAndFollowsTheSystemCaret) {
  HWND edit = FocusedEdit("ab");
  Press(VK_END);
  RECT box = ClientRectInTop(edit);
  POINT caret = Caret();
  RECT column{box.left + caret.x, box.top + caret.y, box.left + caret.x + 1,
              box.top + caret.y + 10};
  EXPECT_EQ(CountDark(Shot(), column), 10);
  backend_->AdvanceClock(530);
  EXPECT_EQ(CountDark(Shot(), column), 0);
  backend_->AdvanceClock(530);
  EXPECT_EQ(CountDark(Shot(), column), 10);
  // A keystroke shows it at once.
  backend_->AdvanceClock(530);
  EXPECT_EQ(CountDark(Shot(), column), 0);
  Press(VK_END);
  EXPECT_EQ(CountDark(Shot(), column), 10);
  // Without the focus there is no caret and no timer.
  SetFocus(nullptr);
  backend_->AdvanceClock(5000);
  EXPECT_EQ(CountDark(Shot(), column), 0);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

TEST_F(EditTest, TheCaretBlinksAsTheDesktopSays) {
  struct Case {
    const char* name;
    platform::CaretBlink blink;
    // Whether the caret shows at each step of 100 ms after a keystroke, for 1.2 s.
    const char* shown;
  } cases[] = {
      {"blinking off: always shown", {0, 0}, "1111111111111"},
      {"a 300 ms half period", {300, 0}, "1110001110001"},
      {"stops, shown, after 900 ms", {300, 900}, "1110001111111"},
  };
  for (const Case& c : cases) {
    backend_->SetCaretBlinking(c.blink);
    HWND edit = FocusedEdit("ab");
    Press(VK_END);
    const RECT box = ClientRectInTop(edit);
    const POINT caret = Caret();
    const RECT column{box.left + caret.x, box.top + caret.y, box.left + caret.x + 1,
                      box.top + caret.y + 10};
    std::string shown;
    for (int step = 0; step <= 12; ++step) {
      shown += CountDark(Shot(), column) == 10 ? '1' : '0';
      backend_->AdvanceClock(100);
    }
    EXPECT_EQ(shown, c.shown) << c.name;
    // Once it rests, no timer runs for it; a key starts it again.
    backend_->AdvanceClock(5000);
    MSG msg;
    EXPECT_EQ(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE,
              c.blink.half_period_ms > 0 && c.blink.stop_after_ms == 0)
        << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, LimitRefusesTypingAndCutsPastesAtWholeCharacters) {
  HWND edit = FocusedEdit();
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  SendMessageA(edit, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 3);
  Type("ab😀");  // the pair needs two units, one is left
  EXPECT_EQ(WideTextOf(edit), "ab");
  EXPECT_EQ(CountCode(EN_MAXTEXT), 1);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  backend_->SetClipboardText("中文😀");
  SendMessageA(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(WideTextOf(edit), "中文");
  // WM_SETTEXT is the program's and is not limited.
  SetWindowTextA(edit, "longer than three");
  EXPECT_EQ(TextOf(edit), "longer than three");
}

TEST_F(EditTest, SetTextResetsCaretAndSelectionAndNotifies) {
  HWND edit = FocusedEdit("old");
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));  // nothing selected at creation
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetWindowTextA(edit, Gbk("新的").c_str());
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
  EXPECT_EQ(TextOf(edit), Gbk("新的"));
  EXPECT_EQ(CountCode(EN_CHANGE), 1);
  SendMessageA(edit, EM_SETSEL, 1, 2);
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(TextOf(edit), Gbk("新x"));
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{2, 2}));
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(2, 2));
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // removes the selection only
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{2, 2}));
  // The wide calls set and replace exactly.
  SetWindowTextW(edit, u"한국어");
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"☕"));
  EXPECT_EQ(WideTextOf(edit), "☕한국어");
  EXPECT_EQ(GetWindowTextLengthW(edit), 4);
  EXPECT_EQ(GetWindowTextLengthA(edit), 4);  // "????": GBK holds none of them
}

TEST_F(EditTest, FocusNotificationsDialogCodeAndFont) {
  HWND edit = MakeEdit("x");
  HWND fresh =
      CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, dialog_, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageA(fresh, WM_GETFONT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(edit, WM_GETFONT, 0, 0),
            reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
  EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0),
            DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL);
  TakeNotifications();
  SetFocus(edit);
  SetFocus(nullptr);
  EXPECT_EQ(TakeNotifications(),
            (std::vector<Notification>{{101, EN_SETFOCUS, edit}, {101, EN_KILLFOCUS, edit}}));
  // The focus alone selects nothing: selecting all on Tab is the dialog's business.
  SetFocus(edit);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
}

TEST_F(EditTest, StylesReadOnlyPasswordAndNumber) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* expected;
    bool copies;
  } cases[] = {
      {0, "a1b2", "xa1b2", true},
      {ES_NUMBER, "a1b2", "x12", true},
      {ES_READONLY, "a1b2", "x", true},
      {ES_PASSWORD, "a1b2", "xa1b2", false},
  };
  for (const Case& c : cases) {
    HWND edit = FocusedEdit("x", 188, c.style);
    Press(VK_END);
    Type(c.typed);
    EXPECT_EQ(TextOf(edit), c.expected) << c.style;
    backend_->SetClipboardText("before");
    PressWith(VK_CONTROL, 'A');
    PressWith(VK_CONTROL, 'C');
    EXPECT_EQ(backend_->GetClipboardText(), c.copies ? c.expected : "before") << c.style;
    PressWith(VK_CONTROL, 'X');
    Press(VK_BACK);
    EXPECT_EQ(TextOf(edit).empty(), (c.style & ES_READONLY) == 0) << c.style;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, AlignmentPlacesAShortLineAndTheCaretWithIt) {
  struct Case {
    DWORD style;
    int ink_third;  // 0 left, 1 middle, 2 right third of the box
  } cases[] = {{ES_LEFT, 0}, {ES_CENTER, 1}, {ES_RIGHT, 2}};
  for (const Case& c : cases) {
    HWND edit = FocusedEdit("WW", 150, c.style);
    RECT box = ClientRectInTop(edit);
    int third = (box.right - box.left) / 3;
    platform::PixelBuffer pixels = Shot();
    for (int i = 0; i < 3; ++i) {
      RECT part{box.left + i * third, box.top, box.left + (i + 1) * third, box.bottom};
      int ink = CountDark(pixels, part);
      if (i == c.ink_third) {
        EXPECT_GT(ink, 20) << c.style;
      } else {
        EXPECT_LT(ink, 15) << c.style << " " << i;  // at most the caret line
      }
    }
    // The caret sits at the start of the line, and a click there finds the first character.
    int line_start = Caret().x;
    EXPECT_EQ(line_start / third, c.ink_third) << c.style;
    Press(VK_END);
    ClickAt(edit, line_start + 1, 10);
    EXPECT_EQ(Selection(edit).second, 0u) << c.style;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, DisabledBoxShowsGreyTextAndTakesNoInput) {
  HWND edit = MakeEdit("disabled");
  RECT box = ClientRectInTop(edit);
  EXPECT_GT(CountDark(Shot(), box, 60), 20);
  EnableWindow(edit, FALSE);
  platform::PixelBuffer pixels = Shot();
  EXPECT_EQ(CountDark(pixels, box, 60), 0);
  EXPECT_GT(CountDark(pixels, box, 140), 20);
  ClickAt(edit, 5, 5);
  EXPECT_NE(GetFocus(), edit);
}

TEST_F(EditTest, ThePointerIsAnIBeamOverTheBoxAndTheArrowElsewhere) {
  HWND edit = FocusedEdit("text");
  RECT box = ClientRectInTop(edit);
  MouseEvent(0, box.left + 5, box.top + 5);
  ASSERT_FALSE(backend_->pointer_shapes().empty());
  EXPECT_EQ(backend_->pointer_shapes().back(), platform::PointerShape::kIBeam);
  MouseEvent(0, box.right + 20, box.bottom + 20);
  EXPECT_EQ(backend_->pointer_shapes().back(), platform::PointerShape::kArrow);
}

TEST_F(EditTest, CtrlZTakesBackTheLastChangeAndAgainRedoesIt) {
  struct Case {
    const char* name;
    std::function<void(HWND)> change;
    const char* changed;
    const char* undone;
  };
  const Case cases[] = {
      {"a run of typing is one change",
       [this](HWND) {
         Type("新的");
         Type(" text");
       },
       "ab新的 text", "ab"},
      {"typing elsewhere starts a new change",
       [this](HWND) {
         Type("xy");
         Press(VK_HOME);
         Type("z");
       },
       "zabxy", "abxy"},
      {"Backspace", [this](HWND) { Press(VK_BACK); }, "a", "ab"},
      {"Delete of a selection",
       [this](HWND) {
         PressWith(VK_SHIFT, VK_HOME);
         Press(VK_DELETE);
       },
       "", "ab"},
      {"paste",
       [this](HWND) {
         backend_->SetClipboardText("贴");
         PressWith(VK_CONTROL, 'V');
       },
       "ab贴", "ab"},
      {"cut",
       [this](HWND) {
         PressWith(VK_SHIFT, VK_LEFT);
         PressWith(VK_CONTROL, 'X');
       },
       "a", "ab"},
      {"an undoable EM_REPLACESEL",
       [](HWND edit) { SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"!")); },
       "ab!", "ab"},
  };
  for (const Case& c : cases) {
    HWND edit = FocusedEdit("ab");
    SendMessageA(edit, EM_SETSEL, 2, 2);
    c.change(edit);
    EXPECT_EQ(WideTextOf(edit), c.changed) << c.name;
    TakeNotifications();
    PressWith(VK_CONTROL, 'Z');
    EXPECT_EQ(WideTextOf(edit), c.undone) << c.name;
    EXPECT_EQ(CountCode(EN_CHANGE), 1) << c.name;
    EXPECT_EQ(SendMessageA(edit, EM_UNDO, 0, 0), TRUE) << c.name;  // and forward again
    EXPECT_EQ(WideTextOf(edit), c.changed) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, WhatLeavesNothingToUndo) {
  HWND edit = FocusedEdit();
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE);  // a new box
  Type("ab");
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), TRUE);
  SetWindowTextA(edit, "set");  // new text from the program
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE);
  PressWith(VK_CONTROL, 'Z');
  EXPECT_EQ(TextOf(edit), "set");
  Type("x");
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"y"));
  // A single-line box answers TRUE to undo even when there is nothing to take back.
  EXPECT_EQ(SendMessageA(edit, WM_UNDO, 0, 0), TRUE);
  Type("z");
  SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE);
  Press(VK_HOME);
  Press(VK_BACK);  // a key that changed nothing
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE);
  Type("q");
  SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_READONLY);
  EXPECT_EQ(SendMessageA(edit, EM_UNDO, 0, 0), TRUE);  // a read-only box keeps its text
  EXPECT_EQ(TextOf(edit), "qxyzset");
}

TEST_F(EditTest, ASelectionOnceMadeBecomesThePrimarySelection) {
  HWND source = FocusedEdit(Gbk("hello 世界").c_str());
  // A mouse selection is published when the button is let go, not at every move.
  const RECT box = ClientRectInTop(source);
  MouseEvent(0, box.left + 2, box.top + 10);
  MouseEvent(1, box.left + 2, box.top + 10);
  MouseEvent(0, box.left + 30, box.top + 10);
  EXPECT_EQ(backend_->GetPrimarySelectionText(), std::nullopt);
  MouseEvent(2, box.left + 30, box.top + 10);
  const std::optional<std::string> dragged = backend_->GetPrimarySelectionText();
  ASSERT_TRUE(dragged.has_value());
  EXPECT_EQ(*dragged, WideTextOf(source).substr(0, dragged->size()));
  PressWith(VK_SHIFT, VK_END);
  PressWith(VK_SHIFT, VK_HOME);
  EXPECT_EQ(backend_->GetPrimarySelectionText(), "hello 世界");
  DestroyWindow(source);

  // A password box's selection stays its own.
  HWND password = FocusedEdit("secret", 188, ES_PASSWORD);
  backend_->SetPrimarySelectionText("世界");
  PressWith(VK_CONTROL, 'A');
  EXPECT_EQ(backend_->GetPrimarySelectionText(), "世界");
  DestroyWindow(password);
}

// Text from elsewhere put in where the pointer lands: the primary selection by a middle click,
// or text dragged from another program and dropped.
TEST_F(EditTest, AMiddleClickOrADropPutsTextInWhereItLands) {
  struct Case {
    const char* name;
    DWORD style;
    const char* text;
    const char* after;
  } cases[] = {
      {"where it lands", 0, "拖放", "[拖放]"},
      {"the first line only", 0, "一\r\n二", "[一]"},
      {"a read-only box keeps its text", ES_READONLY, "拖放", "[]"},
  };
  HWND other = MakeControl("EDIT", "", WS_TABSTOP, 20, 80, 100, 25, 103);
  for (bool dropped : {false, true}) {
    for (const Case& c : cases) {
      const std::string name = std::string(dropped ? "drop: " : "middle click: ") + c.name;
      HWND target = MakeEdit(Gbk("[]").c_str(), 188, c.style, 102);
      SetFocus(target);
      SendMessageA(target, EM_SETSEL, 1, 1);
      POINT between{};
      GetCaretPos(&between);
      SetFocus(other);  // the pointer, not the caret or the focus, decides the place
      if (dropped) {
        const RECT box = ClientRectInTop(target);
        DropText(box.left + between.x, box.top + 10, c.text);
      } else {
        backend_->SetPrimarySelectionText(c.text);
        ClickAt(target, between.x, 10, 2);
      }
      EXPECT_EQ(WideTextOf(target), c.after) << name;
      EXPECT_EQ(GetFocus(), c.style & ES_READONLY ? other : target) << name;
      DestroyWindow(target);
    }
  }
  // A drop taken is one step of undo; a drop outside any box goes nowhere.
  HWND target = MakeEdit("ab", 188, 0, 102);
  const RECT box = ClientRectInTop(target);
  DropText(box.left + 1, box.top + 10, "x");
  EXPECT_EQ(TextOf(target), "xab");
  PressWith(VK_CONTROL, 'Z');
  EXPECT_EQ(TextOf(target), "ab");
  DropText(2, 2, "lost");
  EXPECT_EQ(TextOf(target), "ab");
  EXPECT_EQ(TextOf(other), "");
}

}  // namespace
