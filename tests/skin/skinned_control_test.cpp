// Child controls painted into an attached window's picture: how images are fitted, image
// buttons driven by real mouse input, and a skinned edit box typed into.
#include "skin/skinned_control.h"

#include <cstring>
#include <functional>
#include <string>

#include "platform/win32/gdi.h"
#include "skin/caret_state.h"
#include "skin/compose_window.h"
#include "skin_fixture.h"

namespace {

using skin_test::CountPixels;

HANDLE Value(uintptr_t value) { return reinterpret_cast<HANDLE>(value); }

int DrawState(HWND button) {
  return static_cast<int>(reinterpret_cast<uintptr_t>(GetPropA(button, "Vorel_DrawState")));
}

TEST(FitWithin, ScalesDownKeepingTheAspectNeverUp) {
  struct Case {
    int iw, ih, bw, bh, fw, fh;
  };
  const Case cases[] = {
      {300, 100, 150, 150, 150, 50},  // too wide
      {100, 300, 150, 150, 50, 150},  // too tall
      {50, 20, 150, 150, 50, 20},     // fits: kept
      {400, 300, 100, 100, 100, 75},  // too wide, then fits
      {300, 400, 100, 100, 75, 100},  // too wide, then still too tall: 100 x 133 to 75 x 100
      {3, 2, 2, 2, 2, 1},             // 2 x 4 / 3 truncated toward zero
      {150, 150, 150, 150, 150, 150},
  };
  for (const Case& c : cases) {
    int fw = -1, fh = -1;
    skin::FitWithin(c.iw, c.ih, c.bw, c.bh, &fw, &fh);
    EXPECT_EQ(fw, c.fw) << c.iw << "x" << c.ih << " in " << c.bw << "x" << c.bh;
    EXPECT_EQ(fh, c.fh) << c.iw << "x" << c.ih << " in " << c.bw << "x" << c.bh;
  }
}

// A picture control (type 2) of 150 x 150 at (20, 10); where its one-colour image lands.
struct FitCase {
  const char* name;
  uintptr_t back_type;
  int iw, ih;
  RECT drawn;  // in the window's picture
};

TEST_F(SkinTest, PictureControlsPlaceTheirImageByBackType) {
  const FitCase cases[] = {
      {"stretched", 1, 30, 500, {20, 10, 170, 160}},
      {"fitted, too wide", 2, 300, 100, {20, 60, 170, 110}},
      {"fitted, too tall", 2, 100, 300, {70, 10, 120, 160}},
      {"fitted, small", 2, 50, 20, {70, 75, 120, 95}},
      {"own size", 0, 50, 20, {20, 10, 70, 30}},
      {"own size, cropped", 0, 300, 300, {20, 10, 170, 160}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND hwnd = Popup(200, 200);
    ASSERT_TRUE(skin_.Attach(hwnd));
    HWND picture = Child(hwnd, "STATIC", 20, 10, 150, 150);
    SetPropA(picture, "PngControl_Type", Value(2));
    SetPropA(picture, "PngControl_BackType", Value(c.back_type));
    // Cropping shows the image's left part only: its right half has another colour.
    SetPropA(picture, "PngControl_BackImage",
             TwoColorImage(c.iw, c.ih, 0xFF00C000,
                           c.iw == 300 && c.ih == 300 ? 0xFF0000C0 : 0xFF00C000));
    skin_.SkinChildControls();
    const platform::PixelBuffer& shown = Shown(hwnd);
    long area = (c.drawn.right - c.drawn.left) * (c.drawn.bottom - c.drawn.top);
    EXPECT_EQ(CountPixels(shown, c.drawn, [](uint32_t p) { return p == 0xFF00C000; }), area);
    EXPECT_EQ(CountPixels(shown, {0, 0, 200, 200}, [](uint32_t p) { return p != 0; }), area);
    DestroyWindow(hwnd);
  }
}

TEST_F(SkinTest, ImageForDrawStateFallsBackToTheNormalImage) {
  HWND hwnd = Popup(100, 100);
  HWND full = Child(hwnd, "BUTTON", 0, 0, 10, 10);
  HWND normal_only = Child(hwnd, "BUTTON", 20, 0, 10, 10);
  GpImage* normal = SolidImage(1, 1, 0xFF000001);
  GpImage* over = SolidImage(1, 1, 0xFF000002);
  GpImage* down = SolidImage(1, 1, 0xFF000003);
  GpImage* disabled = SolidImage(1, 1, 0xFF000004);
  SetPropA(full, "PngControl_NormalImage", normal);
  SetPropA(full, "PngControl_OverlImage", over);
  SetPropA(full, "PngControl_DownImage", down);
  SetPropA(full, "PngControl_DisableImage", disabled);
  SetPropA(normal_only, "PngControl_NormalImage", normal);
  GpImage* expected[] = {normal, over, down, disabled};
  // Draw states as the "Vorel_DrawState" property holds them: 0 to 3, and anything else.
  auto state = [](uintptr_t value) { return static_cast<skin::DrawState>(value); };
  for (uintptr_t value = 0; value < 4; ++value) {
    EXPECT_EQ(skin::ImageForDrawState(full, state(value)), expected[value]) << value;
    EXPECT_EQ(skin::ImageForDrawState(normal_only, state(value)), normal) << value;
  }
  EXPECT_EQ(skin::ImageForDrawState(full, state(7)), normal);
  EXPECT_EQ(skin::ImageForDrawState(full, state(UINTPTR_MAX)), normal);
  EXPECT_EQ(skin::ImageForDrawState(hwnd, state(0)), nullptr);  // no image at all
}

class ImageButtonTest : public SkinTest {
 protected:
  static constexpr ARGB kNormal = 0xFF102030, kOver = 0xFF405060, kDown = 0xFF708090,
                        kDisabled = 0xFFA0B0C0;

  // A 300 x 200 attached window with a 100 x 40 image button at (50, 60).
  void MakeButton(bool only_normal) {
    window_ = Popup(300, 200);
    ASSERT_TRUE(skin_.Attach(window_));
    button_ = Child(window_, "BUTTON", 50, 60, 100, 40);
    SetPropA(button_, "PngControl_Type", Value(3));
    SetPropA(button_, "PngControl_BackType", Value(1));
    SetPropA(button_, "PngControl_NormalImage", SolidImage(4, 4, kNormal));
    if (!only_normal) {
      SetPropA(button_, "PngControl_OverlImage", SolidImage(4, 4, kOver));
      SetPropA(button_, "PngControl_DownImage", SolidImage(4, 4, kDown));
      SetPropA(button_, "PngControl_DisableImage", SolidImage(4, 4, kDisabled));
    }
    skin_.SkinChildControls();
    DrainMessages();
  }

  // Whether the whole button shows the colour in the window's latest picture.
  bool ButtonShows(ARGB color) const {
    return CountPixels(Shown(window_), {50, 60, 150, 100},
                       [color](uint32_t p) { return p == color; }) == 100 * 40;
  }

  void Mouse(platform::EventKind kind, int x, int y) {
    platform::BackendEvent event;
    event.kind = kind;
    event.window = window_;
    event.button = 1;
    event.x = x;
    event.y = y;
    backend_->Inject(event);
    DrainMessages();
  }

  HWND window_ = nullptr;
  HWND button_ = nullptr;
};

TEST_F(ImageButtonTest, OnlyANormalImageShowsInEveryState) {
  MakeButton(/*only_normal=*/true);
  for (int state = 0; state < 4; ++state) {
    SetPropA(button_, "Vorel_DrawState", Value(static_cast<uintptr_t>(state)));
    skin::ComposeWindow(window_);
    EXPECT_TRUE(ButtonShows(kNormal)) << "state " << state;
  }
}

// Real mouse input through the backend moves the button through its states; every state the
// table sets (even the same one again) recomposes the window once, before the button handles
// the message.
TEST_F(ImageButtonTest, MouseInputDrivesTheDrawStates) {
  using platform::EventKind;
  MakeButton(/*only_normal=*/false);
  ASSERT_TRUE(ButtonShows(kNormal));
  struct Step {
    const char* name;
    std::function<void()> act;
    int state;
    ARGB shown;
    int recompositions;
  };
  const Step steps[] = {
      {"move onto the button", [&] { Mouse(EventKind::kMouseMove, 60, 70); }, 1, kOver, 1},
      {"move again", [&] { Mouse(EventKind::kMouseMove, 90, 80); }, 1, kOver, 0},
      {"move off: the armed leave", [&] { Mouse(EventKind::kMouseMove, 5, 5); }, 0, kNormal, 1},
      {"move off again: no second leave", [&] { Mouse(EventKind::kMouseMove, 6, 6); }, 0, kNormal,
       0},
      {"back onto it", [&] { Mouse(EventKind::kMouseMove, 60, 70); }, 1, kOver, 1},
      {"press", [&] { Mouse(EventKind::kMouseDown, 60, 70); }, 2, kDown, 1},
      {"move while pressed", [&] { Mouse(EventKind::kMouseMove, 61, 71); }, 2, kDown, 0},
      {"release", [&] { Mouse(EventKind::kMouseUp, 61, 71); }, 1, kOver, 1},
      {"leave", [&] { Mouse(EventKind::kMouseMove, 5, 5); }, 0, kNormal, 1},
      {"release without a press", [&] { Mouse(EventKind::kMouseUp, 60, 70); }, 0, kNormal, 1},
      {"disable", [&] { EnableWindow(button_, FALSE); }, 3, kDisabled, 1},
      {"enable", [&] { EnableWindow(button_, TRUE); }, 0, kNormal, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    int before = Presents(window_);
    step.act();
    EXPECT_EQ(DrawState(button_), step.state);
    EXPECT_TRUE(ButtonShows(step.shown));
    EXPECT_EQ(Presents(window_) - before, step.recompositions);
  }
}

class EditBoxTest : public SkinTest {
 protected:
  static constexpr COLORREF kRed = 0x000000FF;
  static constexpr RECT kBox{20, 30, 220, 60};

  // A 300 x 100 attached window with a skinned edit box at kBox, red text, no fill, no border,
  // in a 16-pixel font.
  void MakeEdit() {
    window_ = Popup(300, 100);
    ASSERT_TRUE(skin_.Attach(window_));
    edit_ = AddEdit(window_);
    skin_.SkinChildControls();
    DrainMessages();
  }
  HWND AddEdit(HWND window) {
    HWND edit =
        Child(window, "EDIT", kBox.left, kBox.top, kBox.right - kBox.left, kBox.bottom - kBox.top);
    if (font_ == nullptr) {
      LOGFONTA logfont{};
      logfont.lfHeight = -16;
      logfont.lfWeight = 400;
      std::strcpy(logfont.lfFaceName, "WenQuanYi Micro Hei");
      font_ = CreateFontIndirectA(&logfont);
    }
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetPropA(edit, "PngControl_Type", Value(4));
    SetPropA(edit, "PngControl_BackColor", Value(0xFFFFFFFF));
    SetPropA(edit, "PngControl_OrderColor", Value(0xFFFFFFFF));
    SetPropA(edit, "PngControl_TextColor", Value(kRed));
    return edit;
  }
  void TearDown() override {
    SkinTest::TearDown();
    if (font_ != nullptr) DeleteObject(font_);
  }

  int RedPixels(const RECT& area) const {
    return CountPixels(Shown(window_), area, skin_test::IsReddish);
  }

  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
};

// A typed character reaches the edit box first and the window is recomposed once afterwards,
// so the picture shows the new text inside the box.
TEST_F(EditBoxTest, TypedCharacterRecomposesOnceWithTheText) {
  MakeEdit();
  SetFocus(edit_);
  DrainMessages();
  EXPECT_EQ(skin::CaretOf(window_).focused_edit, edit_);
  ASSERT_EQ(RedPixels({0, 0, 300, 100}), 0);

  int before = Presents(window_);
  backend_->TypeText(window_, "W");
  DrainMessages();
  char text[8] = {};
  GetWindowTextA(edit_, text, sizeof text);
  EXPECT_STREQ(text, "W");
  EXPECT_EQ(Presents(window_) - before, 1);
  EXPECT_GT(RedPixels(kBox), 20);
  EXPECT_EQ(RedPixels({0, 0, 300, 100}), RedPixels(kBox));  // all of it inside the box
}

// The blink timer draws the caret line on the retained composition every other tick, and only
// for the window of the focused edit box.
TEST_F(EditBoxTest, BlinkTimerShowsAndHidesTheCaretLine) {
  MakeEdit();
  HWND other = Popup(100, 100);
  skin::PngSkin other_skin;
  ASSERT_TRUE(other_skin.Attach(other));
  SetFocus(edit_);
  DrainMessages();
  POINT caret{};
  GetCaretPos(&caret);
  int x = kBox.left + caret.x + 5;
  RECT line{x, kBox.top + 9, x + 1, kBox.top + 21};  // 12 pixels, centred in the 30-pixel box
  auto black = [](uint32_t p) { return p == 0xFF000000; };
  ASSERT_EQ(CountPixels(Shown(window_), line, black), 0);

  for (int tick = 1; tick <= 4; ++tick) {
    int presents = Presents(window_);
    backend_->AdvanceClock(500);
    DrainMessages();
    EXPECT_EQ(Presents(window_) - presents, 1) << "tick " << tick;
    EXPECT_EQ(CountPixels(Shown(window_), line, black), tick % 2 == 1 ? 12 : 0) << "tick " << tick;
    EXPECT_EQ(Presents(other), 0);  // not the caret window: its ticks change nothing
  }
}

// Each attached window keeps its own caret: the focus moving to another window's edit box
// leaves the first window without caret or kept composition, and only the window with the
// focus blinks.
TEST_F(EditBoxTest, EachWindowKeepsItsOwnCaret) {
  MakeEdit();
  HWND other = Popup(300, 100);
  skin::PngSkin other_skin;
  ASSERT_TRUE(other_skin.Attach(other));
  HWND other_edit = AddEdit(other);
  other_skin.SkinChildControls();
  DrainMessages();

  SetFocus(edit_);
  DrainMessages();
  EXPECT_EQ(skin::CaretOf(window_).focused_edit, edit_);
  EXPECT_NE(skin::CaretOf(window_).retained_composition, nullptr);
  EXPECT_EQ(skin::CaretOf(other).focused_edit, nullptr);

  SetFocus(other_edit);
  DrainMessages();
  EXPECT_EQ(skin::CaretOf(window_).focused_edit, nullptr);
  EXPECT_EQ(skin::CaretOf(window_).retained_composition, nullptr);
  EXPECT_EQ(skin::CaretOf(other).focused_edit, other_edit);
  const int presents = Presents(window_);
  const int other_presents = Presents(other);
  for (int tick = 0; tick < 2; ++tick) {
    backend_->AdvanceClock(500);
    DrainMessages();
  }
  EXPECT_EQ(Presents(window_), presents);
  EXPECT_EQ(Presents(other) - other_presents, 2);
}

// An edit box destroyed while it has the focus takes its caret along: the window's blink timer
// finds nothing to draw instead of drawing a line for a box that is gone.
TEST_F(EditBoxTest, ADestroyedEditBoxLeavesNoCaretBehind) {
  MakeEdit();
  SetFocus(edit_);
  DrainMessages();
  DestroyWindow(edit_);
  EXPECT_EQ(skin::CaretOf(window_).focused_edit, nullptr);
  EXPECT_EQ(skin::CaretOf(window_).retained_composition, nullptr);
  const int presents = Presents(window_);
  for (int tick = 0; tick < 2; ++tick) {
    backend_->AdvanceClock(500);
    DrainMessages();
  }
  EXPECT_EQ(Presents(window_), presents);
}

LRESULT CALLBACK OwnProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

WNDPROC ProcOf(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd, GWL_WNDPROC)); }

// Image buttons and edit boxes are subclassed once, however often SkinChildControls runs; other
// marked children are painted but keep their procedure; a procedure left in
// "PngControl_WndProc" is put back and the property removed.
TEST_F(SkinTest, SkinChildControlsSubclassesButtonsAndEditBoxesOnce) {
  HWND hwnd = Popup(300, 200);
  ASSERT_TRUE(skin_.Attach(hwnd));
  struct Marked {
    const char* class_name;
    uintptr_t type;
    HWND hwnd;
    WNDPROC original;
  };
  Marked children[] = {{"BUTTON", 3, nullptr, nullptr},
                       {"EDIT", 4, nullptr, nullptr},
                       {"STATIC", 2, nullptr, nullptr},
                       {"STATIC", 9, nullptr, nullptr},
                       {"BUTTON", 0, nullptr, nullptr}};
  int y = 0;
  for (Marked& child : children) {
    child.hwnd = Child(hwnd, child.class_name, 0, y, 50, 20);
    y += 25;
    child.original = ProcOf(child.hwnd);
    if (child.type != 0) SetPropA(child.hwnd, "PngControl_Type", Value(child.type));
  }
  SetPropA(children[2].hwnd, "PngControl_WndProc", reinterpret_cast<HANDLE>(OwnProc));

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    int presents = Presents(hwnd);
    skin_.SkinChildControls();
    EXPECT_EQ(Presents(hwnd) - presents, 1);
    EXPECT_EQ(ProcOf(children[0].hwnd), skin::SkinButtonProc);
    EXPECT_EQ(ProcOf(children[1].hwnd), skin::SkinEditProc);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(reinterpret_cast<WNDPROC>(GetPropA(children[i].hwnd, "PngControl_ChildWndProc")),
                children[i].original);
    }
    EXPECT_EQ(ProcOf(children[2].hwnd), OwnProc);
    EXPECT_EQ(GetPropA(children[2].hwnd, "PngControl_WndProc"), nullptr);
    for (int i = 2; i < 5; ++i)
      EXPECT_EQ(GetPropA(children[i].hwnd, "PngControl_ChildWndProc"), nullptr);
    EXPECT_EQ(ProcOf(children[3].hwnd), children[3].original);
    EXPECT_EQ(ProcOf(children[4].hwnd), children[4].original);
  }
  // The subclassed edit box still works as an edit box.
  SetWindowTextA(children[1].hwnd, "ok");
  char text[4] = {};
  GetWindowTextA(children[1].hwnd, text, sizeof text);
  EXPECT_STREQ(text, "ok");

  DestroyWindow(hwnd);
  skin_.SkinChildControls();  // no window: nothing happens
}

// A skinned edit box's own look: fill under the image, then border and text, unless an image
// larger than the box was cropped, which ends its painting.
struct EditLookCase {
  const char* name;
  int iw, ih;  // 0: no image
  bool border_and_fill_off;
  bool expect_border, expect_text;
};

TEST_F(SkinTest, EditBoxPaintsImageBorderAndText) {
  const EditLookCase cases[] = {
      {"image larger than the box: cropped, nothing else", 150, 150, false, false, false},
      {"image of the box's size: border and text follow", 100, 40, false, true, true},
      {"no image, fill and border off", 0, 0, true, false, true},
  };
  LOGFONTA logfont{};
  logfont.lfHeight = -16;
  std::strcpy(logfont.lfFaceName, "WenQuanYi Micro Hei");
  HFONT font = CreateFontIndirectA(&logfont);
  auto blue = [](uint32_t p) {
    return (p >> 24) >= 128 && (p & 0xFF) >= 128 && ((p >> 16) & 0xFF) < 80;
  };
  auto green = [](uint32_t p) { return p == 0xFF00C000; };
  for (const EditLookCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND hwnd = Popup(200, 100);
    ASSERT_TRUE(skin_.Attach(hwnd));
    HWND edit = Child(hwnd, "EDIT", 20, 20, 100, 40);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowTextA(edit, "Wg");
    SetPropA(edit, "PngControl_Type", Value(4));
    SetPropA(edit, "PngControl_TextColor", Value(0x000000FF));
    SetPropA(edit, "PngControl_OrderColor", Value(c.border_and_fill_off ? 0xFFFFFFFF : 0x00FF0000));
    SetPropA(edit, "PngControl_OrderAlpha", Value(255));
    SetPropA(edit, "PngControl_BackColor", Value(c.border_and_fill_off ? 0xFFFFFFFF : 0x00FFFFFF));
    SetPropA(edit, "PngControl_BackAlpha", Value(0));  // an invisible fill
    if (c.iw > 0) SetPropA(edit, "PngControl_BackImage", SolidImage(c.iw, c.ih, 0xFF00C000));
    skin::ComposeWindow(hwnd);
    const platform::PixelBuffer& shown = Shown(hwnd);
    if (c.iw > 0) {
      // The opaque image covers the box (text drawn over it keeps it opaque); cropped, it is
      // all there is.
      auto opaque = [](uint32_t p) { return (p >> 24) == 255; };
      EXPECT_EQ(CountPixels(shown, {21, 21, 119, 59}, opaque), 98 * 38);
      if (!c.expect_text) {
        EXPECT_EQ(CountPixels(shown, {20, 20, 120, 60}, green), 100 * 40);
      }
    }
    EXPECT_EQ(CountPixels(shown, {120, 20, 121, 61}, blue) > 30, c.expect_border);
    EXPECT_EQ(CountPixels(shown, {0, 0, 200, 100}, blue) > 0, c.expect_border);
    EXPECT_EQ(CountPixels(shown, {22, 22, 118, 58}, skin_test::IsReddish) > 10, c.expect_text);
    EXPECT_EQ(CountPixels(shown, {0, 0, 200, 100}, skin_test::IsReddish),
              CountPixels(shown, {22, 22, 118, 58}, skin_test::IsReddish));  // text stays inside
    if (c.iw == 0) {
      EXPECT_EQ(CountPixels(shown, {0, 0, 200, 100}, [](uint32_t p) { return p != 0; }),
                CountPixels(shown, {22, 22, 118, 58}, [](uint32_t p) { return p != 0; }));
    }
    DestroyWindow(hwnd);
  }
  DeleteObject(font);
}

}  // namespace
