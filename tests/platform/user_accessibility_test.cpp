// The layer's side of accessibility on the headless backend: which label names a box, roles,
// names and states from classes, styles and annotations, an edit box's text in UTF-16 units and
// the edits and button press assistive technology asks for, and the changes told to the backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "controls_fixture.h"
#include "platform/backend/accessibility.h"
#include "platform/win32/oleacc.h"

namespace {

using platform::AccessibleChange;
using platform::AccessibleRole;
using platform::DescribeAccessible;

// The fixture builds labels and edit boxes from rectangles and reads back what the backend
// recorded. Most tests here make controls on dialog_, act through Win32 calls or the platform
// accessibility functions, and compare the description that comes back, so a failure points at the
// layer and not at any real assistive technology.
class AccessibilityTest : public ControlsTest {
 protected:
  // Takes edges and hands MakeControl a position and size: {184, 80, 224, 104} becomes 40 by 24 at
  // 184,80. The last argument is the control id, 0 here because no test looks these labels up by
  // id.
  HWND Label(const char* text, RECT r) {
    return MakeControl("STATIC", text, SS_LEFT, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       0);
  }
  // The text "value" is not empty on purpose: a box described by its own text would show up as a
  // wrong name where the tests expect none.
  HWND Box(RECT r) {
    return MakeControl("EDIT", "value", WS_TABSTOP, r.left, r.top, r.right - r.left,
                       r.bottom - r.top, 0);
  }

  // Filters the backend's record down to one window, keeping order and repeats. The record itself
  // is left alone, so a test that wants a known starting point has to call ForgetAccessibleChanges
  // first.
  std::vector<AccessibleChange> ChangesOf(HWND hwnd) {
    std::vector<AccessibleChange> changes;
    for (const auto& note : backend_->accessible_changes()) {
      if (note.hwnd == hwnd) changes.push_back(note.change);
    }
    return changes;
  }
};

TEST_F(AccessibilityTest, ABoxIsNamedByTheLabelNextToItInZOrderThatComesBeforeItAsItIsRead) {
  // The labels are placed against these edges. The label above ends at 104, where the box begins;
  // the left one ends at 180, four pixels short of 184, and its 106 to 126 lies within 104 to 129.
  // The one beside it starts at 283, past the right edge 272, so it shares no column with the box.
  const RECT box{184, 104, 272, 129};
  struct Case {
    const char* name;
    RECT label;
    bool label_first;  // made before the box, so before it in Z order
    bool between;      // another control made between the two
    // Expected outcome for both directions: the box's labelled_by and name, and the label's
    // label_for.
    bool names_it;
  };
  const Case cases[] = {
      {"above, made before", {184, 80, 224, 104}, true, false, true},
      {"above, made after", {184, 80, 224, 104}, false, false, true},
      {"left on the same line, made after", {100, 106, 180, 126}, false, false, true},
      {"below", {184, 130, 224, 150}, true, false, false},
      {"right on the same line", {280, 106, 330, 126}, false, false, false},
      {"above but beside it", {283, 80, 323, 104}, false, false, false},
      {"above, a control between", {184, 80, 224, 104}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Controls a case does not make stay null, and the clean-up below passes them on as they are.
    HWND label = nullptr, edit = nullptr, other = nullptr;
    if (c.label_first) label = Label("Width:", c.label);
    // Creation order is Z order among siblings, so the button falls between label and box just
    // when the label was made first. With label_first false it would come before both.
    if (c.between) other = MakeControl("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 40, 20, 0);
    edit = Box(box);
    if (!c.label_first) label = Label("Width:", c.label);

    std::optional<platform::AccessibleInfo> info = DescribeAccessible(edit);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->labelled_by, c.names_it ? label : nullptr);
    EXPECT_EQ(info->name_utf8, c.names_it ? "Width:" : "");  // never the box's own text
    // The relation has to agree from the label's side too: a label that names nothing reports no
    // box.
    EXPECT_EQ(DescribeAccessible(label)->label_for, c.names_it ? edit : nullptr);
    // Each case starts without the last one's controls. A leftover label or button would become a
    // Z order neighbour of the next box and change which label names it.
    for (HWND hwnd : {label, edit, other}) DestroyWindow(hwnd);
  }
}

TEST_F(AccessibilityTest, RolesAndNamesComeFromClassStyleAndCaption) {
  // Without WS_CHILD the dialog_ argument makes this window owned, not a child. That ownership and
  // the caption are what set it apart from the frame.
  HWND owned =
      CreateWindowExA(0, "ControlsTestDialog", "Owned", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0,
                      0, 200, 100, dialog_, nullptr, nullptr, nullptr);
  // Same window class as the owned one, but a layered popup with no owner and no caption, so a
  // role decided by class alone would fail one of the two.
  HWND layered = CreateWindowExA(WS_EX_LAYERED, "ControlsTestDialog", "", WS_POPUP, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
  struct Case {
    HWND hwnd;
    AccessibleRole role;
    std::string name;
  };
  // The captions cover the prefix rules: a single & marks the access key and is dropped ("&Save"
  // reads "Save"), a doubled one stands for itself ("R&&D" reads "R&D"), and SS_NOPREFIX keeps the
  // text as written. The last caption goes in as GBK bytes and must come out as UTF-8.
  const Case cases[] = {
      {dialog_, AccessibleRole::kFrame, "controls"},
      {owned, AccessibleRole::kDialog, "Owned"},
      {layered, AccessibleRole::kWindow, ""},
      {MakeControl("BUTTON", "&Save", BS_PUSHBUTTON, 10, 10, 60, 24, 1),
       AccessibleRole::kPushButton, "Save"},
      {MakeControl("BUTTON", "R&&D", BS_DEFPUSHBUTTON, 80, 10, 60, 24, 2),
       AccessibleRole::kPushButton, "R&D"},
      {MakeControl("STATIC", "A&B", SS_NOPREFIX, 10, 150, 60, 20, 3), AccessibleRole::kLabel,
       "A&B"},
      {MakeControl("STATIC", Gbk("宽度：").c_str(), SS_LEFT, 300, 150, 60, 20, 4),
       AccessibleRole::kLabel, "宽度："},
  };
  for (const Case& c : cases) {
    std::optional<platform::AccessibleInfo> info = DescribeAccessible(c.hwnd);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->role, c.role) << c.name;
    EXPECT_EQ(info->name_utf8, c.name);
  }
}

TEST_F(AccessibilityTest, AnnotationsNameDescribeAndRecastACustomControlUntilCleared) {
  // A child of the dialog's class has no role of its own to offer, so it starts as a panel. That
  // is the value it must fall back to once the role annotation is cleared.
  HWND custom = MakeControl("ControlsTestDialog", "", 0, 10, 10, 100, 100, 7);
  EXPECT_EQ(DescribeAccessible(custom)->role, AccessibleRole::kPanel);

  IAccPropServices* services = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IAccPropServices, reinterpret_cast<void**>(&services)),
            S_OK);
  // The role travels as a number in a VT_I4 variant, while name and description go through the
  // string setter.
  VARIANT role{};
  role.vt = VT_I4;
  role.lVal = ROLE_SYSTEM_GRAPHIC;
  EXPECT_EQ(services->SetHwndProp(custom, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, role), S_OK);
  EXPECT_EQ(
      services->SetHwndPropStr(custom, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, u"二维码"),
      S_OK);
  EXPECT_EQ(services->SetHwndPropStr(custom, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                     u"无图片"),
            S_OK);
  std::optional<platform::AccessibleInfo> info = DescribeAccessible(custom);
  EXPECT_EQ(info->role, AccessibleRole::kImage);
  EXPECT_EQ(info->name_utf8, "二维码");
  EXPECT_EQ(info->description_utf8, "无图片");
  // The image role alone gives no picture box; a size has to be annotated as well.
  EXPECT_FALSE(platform::AccessibleImageBox(custom));

  // The picture's size places it at the client area's top-left, cut at the client area's edges.
  POINT client{0, 0}, top{0, 0};
  // Both client origins are taken to the screen so that their difference is the control's place in
  // the dialog's client coordinates, which is what AccessibleImageBox answers in.
  ClientToScreen(custom, &client);
  ClientToScreen(dialog_, &top);
  RECT area{};
  GetClientRect(custom, &area);
  // The 500 wide picture is expected to be cut to area.right, and a 0 by 0 picture to have no box.
  // A width of 0 marks that last expectation in the loop.
  struct Case {
    SIZE picture;
    LONG width, height;
  } cases[] = {{{40, 30}, 40, 30}, {{500, 20}, area.right, 20}, {{0, 0}, 0, 0}};
  for (const Case& c : cases) {
    VARIANT size{};
    size.vt = VT_I4;
    // Width goes in the low word and height in the high word: 40 by 30 is 30 * 65536 + 40 =
    // 1966120.
    size.lVal = MAKELONG(c.picture.cx, c.picture.cy);
    EXPECT_EQ(
        services->SetHwndProp(custom, OBJID_CLIENT, CHILDID_SELF, PROPID_LAYER_IMAGESIZE, size),
        S_OK);
    std::optional<RECT> box = platform::AccessibleImageBox(custom);
    if (c.width == 0) {
      EXPECT_FALSE(box);
      continue;
    }
    ASSERT_TRUE(box);
    EXPECT_EQ(box->left, client.x - top.x);
    EXPECT_EQ(box->top, client.y - top.y);
    EXPECT_EQ(box->right - box->left, c.width);
    EXPECT_EQ(box->bottom - box->top, c.height);
  }
  const MSAAPROPID image_size[] = {PROPID_LAYER_IMAGESIZE};
  services->ClearHwndProps(custom, OBJID_CLIENT, CHILDID_SELF, image_size, 1);
  EXPECT_FALSE(platform::AccessibleImageBox(custom));

  // What is not kept is refused: a role that is no number, another object, another property.
  VARIANT empty{};
  // A zeroed VARIANT is VT_EMPTY, so it carries no role number.
  EXPECT_EQ(services->SetHwndProp(custom, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, empty),
            E_INVALIDARG);
  EXPECT_EQ(services->SetHwndPropStr(custom, static_cast<DWORD>(OBJID_CARET), CHILDID_SELF,
                                     PROPID_ACC_NAME, u"x"),
            E_INVALIDARG);
  // The role is a numeric property, so the string setter refuses it even for a valid window and
  // object.
  EXPECT_EQ(services->SetHwndPropStr(custom, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, u"x"),
            E_INVALIDARG);

  // Description is left out of the list to show that clearing touches the named properties alone:
  // role and name fall back, the description set earlier is still there.
  const MSAAPROPID props[] = {PROPID_ACC_ROLE, PROPID_ACC_NAME};
  EXPECT_EQ(services->ClearHwndProps(custom, OBJID_CLIENT, CHILDID_SELF, props, 2), S_OK);
  info = DescribeAccessible(custom);
  EXPECT_EQ(info->role, AccessibleRole::kPanel);
  EXPECT_EQ(info->name_utf8, "");
  EXPECT_EQ(info->description_utf8, "无图片");

  // A destroyed window is described as nothing and takes no annotation.
  DestroyWindow(custom);
  EXPECT_FALSE(DescribeAccessible(custom));
  EXPECT_EQ(services->SetHwndPropStr(custom, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, u"x"),
            E_INVALIDARG);
  services->Release();

  // An interface id stands in for a class id nobody registered: creation fails with the usual COM
  // code and the out pointer stays null.
  void* other = nullptr;
  EXPECT_EQ(CoCreateInstance(IID_IUnknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &other),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(other, nullptr);
}

TEST_F(AccessibilityTest, StatesFollowFocusEnablingAndShowing) {
  HWND edit = MakeEdit("text");
  HWND button = MakeControl("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 60, 24, 2);
  HWND label = MakeControl("STATIC", "Label", SS_LEFT, 10, 150, 60, 20, 3);
  // Focus is given explicitly, so the edit box can be told apart from the button, which is
  // focusable but not focused.
  SetFocus(edit);
  platform::AccessibleStates states = DescribeAccessible(edit)->states;
  EXPECT_TRUE(states.focused && states.focusable && states.enabled && states.editable &&
              states.showing);
  EXPECT_FALSE(DescribeAccessible(button)->states.focused);
  EXPECT_FALSE(DescribeAccessible(label)->states.focusable);

  // A disabled window disables what is inside it; a hidden control is no child to be seen.
  EnableWindow(dialog_, FALSE);
  // The edit box itself was never disabled. Its state comes from the disabled dialog above it, and
  // the focus goes with it.
  states = DescribeAccessible(edit)->states;
  EXPECT_FALSE(states.enabled || states.focusable || states.editable || states.focused);
  EnableWindow(dialog_, TRUE);
  ShowWindow(button, SW_HIDE);
  // A hidden control can still be described by its handle, with showing false; it is the child
  // list that leaves it out.
  EXPECT_FALSE(DescribeAccessible(button)->states.showing);
  std::vector<HWND> children = platform::AccessibleChildren(dialog_);
  EXPECT_EQ(std::count(children.begin(), children.end(), button), 0);
  // Counting to exactly 1 also catches a child listed twice.
  EXPECT_EQ(std::count(children.begin(), children.end(), edit), 1);
}

// Offsets throughout are UTF-16 units, as assistive technology counts them. Reads use
// AccessibleTextOf; edits must act like typing, so they notify the parent and respect a read-only
// box.
TEST_F(AccessibilityTest, TextCaretAndSelectionCountUtf16UnitsAndEditsGoThroughTheBox) {
  HWND edit = MakeEdit();
  // Four units: "a" at 0, the emoji's surrogate pair at 1 and 2, "b" at 3.
  SetWindowTextW(edit, u"a😀b");
  SendMessageW(edit, EM_SETSEL, 3, 1);  // anchor after the emoji, caret after "a"
  std::optional<platform::AccessibleText> text = platform::AccessibleTextOf(edit);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, u"a😀b");
  // The selection was made backwards, from 3 to 1. The caret keeps the moving end, 1, while start
  // and end are put in ascending order.
  EXPECT_EQ(text->caret, 1u);
  EXPECT_EQ(text->selection_start, 1u);
  EXPECT_EQ(text->selection_end, 3u);

  // Drops the notifications gathered so far, so the count below belongs to the replacement alone.
  TakeNotifications();
  // Units 1 up to 3 are the whole emoji, which gives "aéb". Removing and inserting must reach the
  // parent as one EN_CHANGE, not two.
  EXPECT_TRUE(platform::ReplaceAccessibleText(edit, 1, 3, u"é"));
  EXPECT_EQ(WideTextOf(edit), "aéb");
  EXPECT_EQ(CountCode(EN_CHANGE), 1);
  EXPECT_TRUE(platform::SetAccessibleText(edit, u"新"));
  EXPECT_EQ(WideTextOf(edit), "新");

  // A read-only box is read but not edited; a label has no text to give.
  SendMessageA(edit, EM_SETSEL, 0, 0);
  // The style bit is added to the existing style, since SetWindowLongA replaces the whole value.
  // No EM_SETREADONLY is sent, so the layer has to read the bit itself.
  SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_READONLY);
  EXPECT_FALSE(platform::SetAccessibleText(edit, u"x"));
  EXPECT_FALSE(platform::ReplaceAccessibleText(edit, 0, 0, u"x"));
  // Selecting is not editing, so it still works on a read-only box.
  EXPECT_TRUE(platform::SelectAccessibleText(edit, 0, 1));
  EXPECT_EQ(WideTextOf(edit), "新");
  EXPECT_FALSE(
      platform::AccessibleTextOf(MakeControl("STATIC", "Label", SS_LEFT, 10, 150, 60, 20, 3)));
}

// Magnifiers and pointer reading follow single characters: each character's box lies inside the
// edit box (in the top-level window's client coordinates), the character under a point is the
// one whose box holds it, and the text's style is the box's font and colours.
TEST_F(AccessibilityTest, CharacterBoxesPointsAndTheStyleOfAnEditBox) {
  HWND edit = MakeEdit();
  SetWindowTextW(edit, u"a😀宽");
  std::optional<platform::AccessibleInfo> info = DescribeAccessible(edit);
  ASSERT_TRUE(info);
  RECT bounds = info->bounds;
  // Starts at the box's own left edge, so the first character is held inside it; after that each
  // character must begin at or after the end of the one before.
  LONG previous_right = bounds.left;
  for (size_t offset : {0u, 1u, 3u}) {  // the emoji is two units and one box
    SCOPED_TRACE(offset);
    std::optional<RECT> box = platform::AccessibleCharacterBox(edit, offset);
    ASSERT_TRUE(box);
    EXPECT_GE(box->left, previous_right);
    EXPECT_GT(box->right, box->left);
    EXPECT_GE(box->top, bounds.top);
    EXPECT_LE(box->bottom, bounds.bottom);
    EXPECT_LE(box->right, bounds.right);
    previous_right = box->right;
    // Its left edge, middle and right edge: near either boundary, the same character.
    LONG y = (box->top + box->bottom) / 2;
    // The right edge is exclusive, so the last point tested is right - 1. The middle one matters
    // because a caret-style hit test would round to the next character in the right half.
    for (LONG x : {box->left, (box->left + box->right) / 2, box->right - 1})
      EXPECT_EQ(platform::AccessibleOffsetAt(edit, {x, y}), offset) << x;
  }
  EXPECT_FALSE(platform::AccessibleCharacterBox(edit, 2));  // inside the pair
  // The text is 1 + 2 + 1 = 4 units long, so offset 4 is the end, where there is no character.
  EXPECT_FALSE(platform::AccessibleCharacterBox(edit, 4));
  // Inside the edit box but right of the last character: empty space belongs to no offset. The
  // next point is one pixel outside the box.
  EXPECT_FALSE(platform::AccessibleOffsetAt(edit, {bounds.right - 4, bounds.top + 4}));
  EXPECT_FALSE(platform::AccessibleOffsetAt(edit, {bounds.left - 1, bounds.top + 4}));

  LOGFONTA logfont{};
  // A negative height is the character height in pixels. At 96 dots per inch 16 pixels are 16 * 72
  // / 96 = 12 points, the size expected below.
  logfont.lfHeight = -16;
  logfont.lfWeight = FW_BOLD;
  logfont.lfItalic = TRUE;
  strcpy(logfont.lfFaceName, "Noto Sans");
  HFONT font = CreateFontIndirectA(&logfont);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  std::optional<platform::AccessibleTextStyle> style = platform::AccessibleTextStyleOf(edit);
  ASSERT_TRUE(style);
  EXPECT_EQ(style->family_utf8, "Noto Sans");
  EXPECT_EQ(style->size_points, 12);
  EXPECT_EQ(style->weight, FW_BOLD);
  EXPECT_TRUE(style->italic);
  EXPECT_EQ(style->text, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(style->background, GetSysColor(COLOR_WINDOW));
  EnableWindow(edit, FALSE);
  // The disabled colour has to be looked up at the time of asking, as nothing about the font or
  // text changed.
  EXPECT_EQ(platform::AccessibleTextStyleOf(edit)->text, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_FALSE(platform::AccessibleTextStyleOf(dialog_));
  // The box goes first because it still uses the font; WM_SETFONT does not hand over ownership, so
  // the test deletes it.
  DestroyWindow(edit);
  DeleteObject(font);
}

TEST_F(AccessibilityTest, TheButtonsActionIsASpacePressReadFromTheQueue) {
  HWND edit = MakeEdit();
  HWND button = MakeControl("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 60, 24, 5);
  // Focus, queue and notifications are settled first, so that any click counted below can come
  // from the action alone.
  SetFocus(edit);
  DrainMessages();
  TakeNotifications();
  // True means the press was accepted, not that it happened: the click arrives once the queue is
  // read.
  EXPECT_TRUE(platform::DoDefaultAccessibleAction(button));
  EXPECT_EQ(CountCode(BN_CLICKED), 0) << "pressed before the queue was read";
  DrainMessages();
  // Comparing the whole list shows one click with id 5 and nothing else, such as a second press or
  // a focus notification.
  EXPECT_EQ(TakeNotifications(), (std::vector<Notification>{{5, BN_CLICKED, button}}));
  // The press must not take the focus from where the user is typing.
  EXPECT_EQ(GetFocus(), edit);

  EnableWindow(button, FALSE);
  EXPECT_FALSE(platform::DoDefaultAccessibleAction(button));
  // An edit box has no default action, so it refuses although it is enabled.
  EXPECT_FALSE(platform::DoDefaultAccessibleAction(edit));
  // The same handle is used after destruction on purpose: a request may arrive late, and must be
  // refused.
  DestroyWindow(button);
  EXPECT_FALSE(platform::DoDefaultAccessibleAction(button));
  EXPECT_FALSE(platform::FocusAccessible(button));
}

TEST_F(AccessibilityTest, TheBackendHearsOfFocusTypingShowingEnablingAndDestruction) {
  HWND edit = MakeEdit();
  HWND button = MakeControl("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 60, 24, 5);
  DrainMessages();
  // Creation has already recorded changes by now; they are dropped so that the lists below can be
  // compared whole.
  backend_->ForgetAccessibleChanges();
  EXPECT_TRUE(platform::FocusAccessible(edit));
  Type("x");
  // One typed character gives a name, a text and a caret change, in this order, after the focus
  // change.
  EXPECT_EQ(ChangesOf(edit),
            (std::vector<AccessibleChange>{AccessibleChange::kFocused, AccessibleChange::kName,
                                           AccessibleChange::kText, AccessibleChange::kCaret}));
  ShowWindow(button, SW_HIDE);
  ShowWindow(button, SW_SHOW);
  EnableWindow(button, FALSE);
  DestroyWindow(button);
  // A window is hidden before it is destroyed.
  EXPECT_EQ(ChangesOf(button),
            (std::vector<AccessibleChange>{AccessibleChange::kHidden, AccessibleChange::kShown,
                                           AccessibleChange::kState, AccessibleChange::kHidden,
                                           AccessibleChange::kDestroyed}));
  // Changes on controls carry their top-level window as well, here the dialog for both the box and
  // the button.
  for (const auto& note : backend_->accessible_changes()) EXPECT_EQ(note.top, dialog_);
}

}  // namespace
