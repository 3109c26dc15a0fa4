// The view of an edit box: its line scrolled horizontally, text vertically centred, the selection
// in the highlight colours, and a caret line that the control draws itself while it blinks on.
#include <algorithm>

#include "platform/controls/control_common.h"
#include "platform/controls/edit_state.h"
#include "platform/gdi/dc_cairo.h"

namespace platform::controls {
namespace {

int TextTop(HWND hwnd, const EditLayout& layout) {
  RECT client = ClientArea(hwnd);
  return std::max(0, (client.bottom - layout.line_height()) / 2);
}

int ViewWidth(HWND hwnd) {
  return std::max(1, static_cast<int>(ClientArea(hwnd).right) - 2 * kEditMargin);
}

// Client x of the line's start. ES_CENTER and ES_RIGHT place a line shorter than the view;
// a longer one starts at the margin and scrolls.
int LineLeft(HWND hwnd, const EditLayout& layout, int scroll_x) {
  int room = std::max(0, ViewWidth(hwnd) - 1 - layout.width());
  LONG_PTR align = GetWindowLongA(hwnd, GWL_STYLE) & (ES_CENTER | ES_RIGHT);
  int offset = align == ES_RIGHT ? room : (align == ES_CENTER ? room / 2 : 0);
  return kEditMargin + offset - scroll_x;
}

void SetSourceColor(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                       GetBValue(color) / 255.0);
}

bool ShowsSelection(HWND hwnd, const EditState& state) {
  if (!state.text.HasSelection()) return false;
  return state.focused || (GetWindowLongA(hwnd, GWL_STYLE) & ES_NOHIDESEL);
}

// The caret of the line: inside a composition, at the input method's cursor.
size_t DisplayCaret(const EditState& state) {
  size_t caret = state.text.caret();
  return state.composition.active ? caret + state.composition.cursor : caret;
}

}  // namespace

size_t DisplayOffset(const EditState& state, size_t offset) {
  if (!state.composition.active || offset <= state.text.caret()) return offset;
  return offset + state.composition.text.size();
}

const EditLayout& LayoutOf(HWND hwnd, const EditState& state) {
  bool masked = (GetWindowLongA(hwnd, GWL_STYLE) & ES_PASSWORD) != 0;
  HFONT font = DrawingFont(state.font);
  std::u16string shown = state.text.text();
  if (state.composition.active) shown.insert(state.text.caret(), state.composition.text);
  EditState::LayoutCache& cache = state.layout_cache;
  if (!cache.layout || cache.font != font || cache.masked != masked || cache.text != shown) {
    cache.layout = std::make_unique<EditLayout>(font, shown, masked ? Masked::kYes : Masked::kNo);
    cache.text = std::move(shown);
    cache.font = font;
    cache.masked = masked;
  }
  return *cache.layout;
}

void KeepCaretVisible(HWND hwnd, EditState& state) {
  const EditLayout& layout = LayoutOf(hwnd, state);
  int view = ViewWidth(hwnd);
  int caret_x = layout.XOfOffset(DisplayCaret(state));
  // Beyond either edge the line jumps a quarter of the view, so that some text around the caret
  // shows; never further than the end of the text needs.
  if (caret_x < state.scroll_x) {
    state.scroll_x = caret_x - view / 4;
  } else if (caret_x > state.scroll_x + view - 1) {
    state.scroll_x = caret_x - view + 1 + view / 4;
  }
  state.scroll_x = std::clamp(state.scroll_x, 0, std::max(0, layout.width() - view + 1));
  if (state.focused) {
    SetCaretPos(LineLeft(hwnd, layout, state.scroll_x) + caret_x, TextTop(hwnd, layout));
  }
}

size_t OffsetAtPoint(HWND hwnd, const EditState& state, POINT point) {
  const EditLayout& layout = LayoutOf(hwnd, state);
  size_t shown =
      layout.OffsetAtX(static_cast<int>(point.x) - LineLeft(hwnd, layout, state.scroll_x));
  if (!state.composition.active || shown <= state.text.caret()) return shown;
  // A point on the composition means the caret; beyond it, the text after the composition.
  size_t length = state.composition.text.size();
  return shown < state.text.caret() + length ? state.text.caret() : shown - length;
}

POINT PointOfOffset(HWND hwnd, const EditState& state, size_t offset) {
  const EditLayout& layout = LayoutOf(hwnd, state);
  int x = LineLeft(hwnd, layout, state.scroll_x) + layout.XOfOffset(DisplayOffset(state, offset));
  return {x, TextTop(hwnd, layout)};
}

int LineHeight(HWND hwnd, const EditState& state) { return LayoutOf(hwnd, state).line_height(); }

EditColours ColoursOf(HWND hwnd, HDC hdc) {
  bool enabled = IsWindowEnabled(hwnd);
  bool read_only = (GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) != 0;
  // A read-only or disabled box takes the colours of static text, as on Windows.
  UINT colour_msg = enabled && !read_only ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
  HBRUSH brush = ControlColorBrush(hwnd, hdc, colour_msg);
  return {brush, enabled ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT)};
}

void PaintEdit(HWND hwnd, const EditState& state) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(hwnd, &paint);
  if (hdc == nullptr) return;
  RECT client = ClientArea(hwnd);
  auto [brush, text_colour] = ColoursOf(hwnd, hdc);
  FillRect(hdc, &client, brush);

  if (cairo_t* cr = DcCairo(hdc)) {
    const EditLayout& layout = LayoutOf(hwnd, state);
    int x = LineLeft(hwnd, layout, state.scroll_x);
    int y = TextTop(hwnd, layout);
    int height = layout.line_height();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, client.right, client.bottom);
    cairo_clip(cr);
    SetSourceColor(cr, text_colour);
    layout.Draw(cr, x, y);
    if (ShowsSelection(hwnd, state)) {
      int left = x + layout.XOfOffset(DisplayOffset(state, state.text.selection_start()));
      int right = x + layout.XOfOffset(DisplayOffset(state, state.text.selection_end()));
      cairo_save(cr);
      cairo_rectangle(cr, left, y, right - left, height);
      cairo_clip(cr);
      SetSourceColor(cr, GetSysColor(COLOR_HIGHLIGHT));
      cairo_paint(cr);
      SetSourceColor(cr, GetSysColor(COLOR_HIGHLIGHTTEXT));
      layout.Draw(cr, x, y);
      cairo_restore(cr);
    }
    if (state.composition.active) {
      // The composition is underlined, one crisp pixel under the baseline, as the desktop's
      // own text entries show it.
      size_t start = state.text.caret();
      int left = x + layout.XOfOffset(start);
      int right = x + layout.XOfOffset(start + state.composition.text.size());
      cairo_rectangle(cr, left, y + layout.baseline() + 1, right - left, 1);
      cairo_fill(cr);
    }
    if (state.focused && state.caret_shown) {
      SetSourceColor(cr, text_colour);
      cairo_rectangle(cr, x + layout.XOfOffset(DisplayCaret(state)), y, 1, height);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  EndPaint(hwnd, &paint);
}

}  // namespace platform::controls
