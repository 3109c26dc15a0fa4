// The edit box's context menu on the headless backend: what a right click, the menu key and
// Shift+F10 offer, where the menu opens, and what each command does to the text and clipboard.
#include <string>
#include <vector>

#include "controls_fixture.h"

namespace {

// The commands by the ids the menu gives them.
constexpr int kUndo = WM_UNDO, kCut = WM_CUT, kCopy = WM_COPY, kPaste = WM_PASTE,
              kDelete = WM_CLEAR, kSelectAll = EM_SETSEL;

class EditMenuTest : public ControlsTest {
 protected:
  HWND EditWith(const char* text, DWORD style, int from, int to) {
    HWND edit = MakeEdit(Gbk(text).c_str(), 188, style);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(from), to);
    return edit;
  }
  // Which commands the newest menu offered, in its order ("-" for a separator, "x" greyed).
  std::string Offered() const {
    std::string out;
    for (const platform::MenuItem& item : backend_->popup_menus().back().items) {
      out += item.id == 0 ? "-" : (item.enabled ? std::to_string(item.id) : "x");
      out += ' ';
    }
    return out;
  }
  static std::string On(int id) { return std::to_string(id) + " "; }
  static std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

TEST_F(EditMenuTest, RightClickOffersWhatCanRunAndRunsTheChoice) {
  struct Case {
    const char* name;
    const char* text;
    DWORD style;
    int from, to;
    const char* clipboard;
    std::string offered;
    int choice;
    const char* text_after;
    const char* clipboard_after;
  };
  const std::string kNoUndo = "x - ";  // a new box has nothing to undo
  const Case cases[] = {
      {"cut a selection", "二维码", 0, 1, 2, "x",
       kNoUndo + On(kCut) + On(kCopy) + On(kPaste) + On(kDelete) + "- " + On(kSelectAll), kCut,
       "二码", "维"},
      {"paste at the caret", "ab", 0, 1, 1, "粘贴",
       kNoUndo + "x x " + On(kPaste) + "x - " + On(kSelectAll), kPaste, "a粘贴b", "粘贴"},
      {"delete keeps the clipboard", "abc", 0, 0, 2, "",
       kNoUndo + On(kCut) + On(kCopy) + "x " + On(kDelete) + "- " + On(kSelectAll), kDelete, "c",
       ""},
      {"read-only copies only", "abc", ES_READONLY, 0, 3, "x",
       kNoUndo + "x " + On(kCopy) + "x x - x ", kCopy, "abc", "abc"},
      {"a password is never copied", "secret", ES_PASSWORD, 0, 6, "x",
       kNoUndo + "x x " + On(kPaste) + On(kDelete) + "- x ", kCopy, "secret", "x"},
      {"an empty box offers only paste", "", 0, 0, 0, "x", kNoUndo + "x x " + On(kPaste) + "x - x ",
       kCut, "", "x"},
      {"dismissed", "abc", 0, 0, 1, "x",
       kNoUndo + On(kCut) + On(kCopy) + On(kPaste) + On(kDelete) + "- " + On(kSelectAll), 0, "abc",
       "x"},
  };
  for (const Case& c : cases) {
    HWND edit = EditWith(c.text, c.style, c.from, c.to);
    backend_->SetClipboardText(c.clipboard);
    backend_->ScriptPopupMenu(c.choice);
    ClickAt(edit, 30, 10, 3);
    ASSERT_FALSE(backend_->popup_menus().empty()) << c.name;
    EXPECT_EQ(Offered(), c.offered) << c.name;
    EXPECT_EQ(WideTextOf(edit), c.text_after) << c.name;
    EXPECT_EQ(backend_->GetClipboardText(), c.clipboard_after) << c.name;
    EXPECT_EQ(GetFocus(), edit) << c.name;
    DestroyWindow(edit);
  }
  const auto& labels = backend_->popup_menus().front().items;
  std::vector<std::string> shown;
  for (const auto& item : labels) shown.push_back(item.label_utf8);
  EXPECT_EQ(shown, (std::vector<std::string>{"撤消(&U)", "", "剪切(&T)", "复制(&C)", "粘贴(&P)",
                                             "删除(&D)", "", "全选(&A)"}));
}

TEST_F(EditMenuTest, UndoInTheMenuTakesBackTheLastChange) {
  HWND edit = EditWith("abc", 0, 3, 3);
  SetFocus(edit);
  DrainMessages();
  Type("de");
  backend_->ScriptPopupMenu(kUndo);
  ClickAt(edit, 30, 10, 3);
  EXPECT_EQ(Offered().substr(0, 6), On(kUndo) + "- ");
  EXPECT_EQ(WideTextOf(edit), "abc");
  Type("f");
  SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_READONLY);
  ClickAt(edit, 30, 10, 3);
  EXPECT_EQ(Offered().substr(0, 4), "x - ");  // a read-only box keeps its text
}

TEST_F(EditMenuTest, TheMenuOpensAtThePointerOrBelowTheCaretAndSelectsAll) {
  HWND edit = EditWith("二维码 QR", 0, 2, 2);
  SetFocus(edit);
  DrainMessages();
  const RECT box = ClientRectInTop(edit);
  ClickAt(edit, 40, 7, 3);
  EXPECT_EQ(backend_->popup_menus().back().owner, dialog_);
  EXPECT_EQ(backend_->popup_menus().back().at.x, box.left + 40);
  EXPECT_EQ(backend_->popup_menus().back().at.y, box.top + 7);

  // From the keyboard: the menu key and Shift+F10, at the caret's place under the line.
  POINT caret{};
  GetCaretPos(&caret);
  backend_->ScriptPopupMenu(kSelectAll);
  Press(VK_APPS);
  ASSERT_EQ(backend_->popup_menus().size(), 2u);
  EXPECT_EQ(backend_->popup_menus().back().at.x, box.left + caret.x);
  EXPECT_EQ(backend_->popup_menus().back().at.y, box.bottom);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 6}));
  PressWith(VK_SHIFT, VK_F10);
  EXPECT_EQ(backend_->popup_menus().size(), 3u);
  EXPECT_EQ(Offered().substr(Offered().size() - 2), "x ");  // all is selected already
  Press(VK_F10);                                            // without Shift it is no menu key
  EXPECT_EQ(backend_->popup_menus().size(), 3u);

  // A right click on the window outside any box, or on a disabled box, opens nothing.
  MouseEvent(1, 5, 5, 3);
  MouseEvent(2, 5, 5, 3);
  EnableWindow(edit, FALSE);
  ClickAt(edit, 40, 7, 3);
  EXPECT_EQ(backend_->popup_menus().size(), 3u);
}

}  // namespace
