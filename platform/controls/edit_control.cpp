// The built-in one-line "EDIT" class. Its procedure takes text as UTF-16 and keeps any character,
// those outside the BMP included (a surrogate pair arrives as two WM_CHAR units and is inserted
// whole); ANSI callers get their text converted by the layer. Caret and selection by keyboard and
// mouse, clipboard, horizontal scrolling, the input method's composition drawn at the caret, the
// EM_* messages and the EN_* notifications to the parent.
#include "platform/controls/edit_control.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/layer_state.h"
#include "platform/controls/control_common.h"
#include "platform/controls/control_state.h"
#include "platform/controls/edit_context_menu.h"
#include "platform/controls/edit_state.h"
#include "platform/controls/text_chars.h"
#include "platform/kernel/code_page.h"
#include "platform/user/text_drop.h"
#include "platform/win32/imm.h"

namespace platform::controls {
namespace {

constexpr DWORD kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 2;

ControlStates<EditState>& Edits() { return LayerPart<ControlStates<EditState>>(); }

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// The caret shows at once after every keystroke and click, and blinks from there as the desktop
// says: steadily shown where blinking is off, and shown for good once the desktop's time without
// input has passed.
void RestartBlink(HWND hwnd, EditState& state) {
  if (!state.focused) return;
  state.caret_shown = true;
  const CaretBlink blink = HasBackend() ? CurrentBackend().CaretBlinking() : CaretBlink{};
  if (blink.half_period_ms <= 0) {
    KillTimer(hwnd, kCaretBlinkTimer);
    return;
  }
  state.blinks_left =
      blink.stop_after_ms > 0 ? std::max(0, blink.stop_after_ms / blink.half_period_ms - 1) : -1;
  SetTimer(hwnd, kCaretBlinkTimer, static_cast<UINT>(blink.half_period_ms), nullptr);
}

void OnBlinkTimer(HWND hwnd, EditState& state) {
  if (state.blinks_left == 0) {
    state.caret_shown = state.focused;
    KillTimer(hwnd, kCaretBlinkTimer);
  } else {
    state.caret_shown = state.focused && !state.caret_shown;
    if (state.blinks_left > 0) --state.blinks_left;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

// A selection becomes the desktop's primary selection, for a middle click anywhere to paste,
// once it is made: a mouse selection when the button is let go. A password box keeps its text.
void PublishSelection(HWND hwnd, const EditState& state) {
  if (!state.text.HasSelection() || state.dragging || HasStyle(hwnd, ES_PASSWORD) ||
      !HasBackend()) {
    return;
  }
  CurrentBackend().SetPrimarySelectionText(
      EncodeFromUtf16(CodePage::kUtf8, state.text.SelectedText(), "").bytes);
}

// After the caret or the selection moved.
void Moved(HWND hwnd, EditState& state) {
  PublishSelection(hwnd, state);
  KeepCaretVisible(hwnd, state);
  RestartBlink(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hwnd, OBJID_CARET, CHILDID_SELF);
}

// After the text changed: the window text follows, then the parent hears of it.
void Changed(HWND hwnd, EditState& state) {
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.text().c_str()));
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  Moved(hwnd, state);
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

// Runs an edit of the text; when it changed something, the change is what undo takes back.
template <typename Edit>
bool EditWithUndo(EditState& state, EditUndo::Change change, Edit edit) {
  EditUndo::Snapshot before = EditUndo::Take(state.text);
  if (!edit()) return false;
  state.undo.Record(std::move(before), change, state.text);
  return true;
}

void Insert(HWND hwnd, EditState& state, std::u16string_view text, EditText::Fit fit,
            EditUndo::Change change = EditUndo::Change::kOther) {
  bool truncated = false;
  if (EditWithUndo(state, change,
                   [&] { return state.text.ReplaceSelection(text, fit, &truncated); })) {
    Changed(hwnd, state);
  }
  if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
}

// Backspace, Delete and their word forms (and deleting a selection with either): one step of
// undo each; a read-only box keeps its text.
void Erase(HWND hwnd, EditState& state, bool (EditText::*erase)()) {
  if (HasStyle(hwnd, ES_READONLY)) return;
  if (EditWithUndo(state, EditUndo::Change::kOther, [&] { return (state.text.*erase)(); })) {
    Changed(hwnd, state);
  }
}

// Ctrl+Z, WM_UNDO and EM_UNDO: back to the text before the last change, or forward again.
LRESULT Undo(HWND hwnd, EditState& state) {
  if (HasStyle(hwnd, ES_READONLY) || !state.undo.Undo(state.text)) return FALSE;
  Changed(hwnd, state);
  return TRUE;
}

// ---- Clipboard --------------------------------------------------------------------------------

// A password box never gives its text away.
void Copy(HWND hwnd, const EditState& state) {
  if (!state.text.HasSelection() || HasStyle(hwnd, ES_PASSWORD) || !HasBackend()) return;
  CurrentBackend().SetClipboardText(
      EncodeFromUtf16(CodePage::kUtf8, state.text.SelectedText(), "").bytes);
}

void Clear(HWND hwnd, EditState& state) {
  if (state.text.HasSelection()) Erase(hwnd, state, &EditText::DeleteBackward);
}

void Cut(HWND hwnd, EditState& state) {
  if (HasStyle(hwnd, ES_READONLY) || HasStyle(hwnd, ES_PASSWORD)) return;
  Copy(hwnd, state);
  Clear(hwnd, state);
}

// One line only: the pasted text ends at its first line break.
void PasteFirstLine(HWND hwnd, EditState& state, const std::optional<std::string>& utf8) {
  if (!utf8) return;
  std::string_view line(*utf8);
  line = line.substr(0, line.find_first_of(std::string_view("\r\n\0", 3)));
  Insert(hwnd, state, Utf8ToUtf16(line), EditText::Fit::kTruncate);
}

void Paste(HWND hwnd, EditState& state) {
  if (HasStyle(hwnd, ES_READONLY) || !HasBackend()) return;
  PasteFirstLine(hwnd, state, CurrentBackend().GetClipboardText());
}

// ---- Keyboard ---------------------------------------------------------------------------------

void TypeChar(HWND hwnd, EditState& state, std::u16string_view character) {
  if (HasStyle(hwnd, ES_READONLY)) return;
  bool digit = character.size() == 1 && character[0] >= u'0' && character[0] <= u'9';
  if (HasStyle(hwnd, ES_NUMBER) && !digit) return;
  Insert(hwnd, state, character, EditText::Fit::kWhole, EditUndo::Change::kTyping);
}

// Control characters: Backspace (with Ctrl, a word), undo and the clipboard and select-all
// shortcuts. Enter, Esc, Tab and the rest are ignored; in a dialog they belong to the window.
void ControlChar(HWND hwnd, EditState& state, char16_t ch) {
  switch (ch) {
    case 0x01:  // Ctrl+A
      state.text.SelectAll();
      Moved(hwnd, state);
      break;
    case 0x03:  // Ctrl+C
      Copy(hwnd, state);
      break;
    case 0x08:  // Backspace
      Erase(hwnd, state, &EditText::DeleteBackward);
      break;
    case 0x16:  // Ctrl+V
      Paste(hwnd, state);
      break;
    case 0x18:  // Ctrl+X
      Cut(hwnd, state);
      break;
    case 0x1A:  // Ctrl+Z
      Undo(hwnd, state);
      break;
    case 0x7F:  // Ctrl+Backspace
      Erase(hwnd, state, &EditText::DeleteWordBackward);
      break;
    default:
      break;
  }
}

// WM_CHAR and WM_IME_CHAR carry one UTF-16 unit: a character outside the BMP comes as its high
// surrogate and then its low one, and is typed whole.
void OnChar(HWND hwnd, EditState& state, WPARAM wparam) {
  char16_t unit = static_cast<char16_t>(wparam & 0xFFFF);
  char16_t high = state.pending_high;
  state.pending_high = 0;
  if (IsHighSurrogate(unit)) {
    state.pending_high = unit;
  } else if (IsLowSurrogate(unit)) {
    // A second half without its first makes no character: it is dropped.
    if (high != 0) TypeChar(hwnd, state, std::u16string{high, unit});
  } else if (unit < 0x20 || unit == 0x7F) {
    ControlChar(hwnd, state, unit);
  } else {
    TypeChar(hwnd, state, std::u16string(1, unit));
  }
}

// ---- Input method -----------------------------------------------------------------------------

bool TakesComposition(HWND hwnd, const EditState& state) {
  return state.focused && !HasStyle(hwnd, ES_READONLY);
}

void OnStartComposition(HWND hwnd, EditState& state) {
  if (!TakesComposition(hwnd, state)) return;
  state.composition = {true, {}, 0};
  Moved(hwnd, state);
}

// Reads the composition string or the result string of the thread's input context.
std::u16string CompositionString(HIMC context, DWORD which) {
  LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
  if (bytes <= 0) return {};
  std::u16string text(static_cast<size_t>(bytes) / sizeof(char16_t), u'\0');
  ImmGetCompositionStringW(context, which, text.data(), static_cast<DWORD>(bytes));
  return text;
}

// The result is typed as WM_IME_CHAR units, which the default procedure makes from it; the new
// composition string, if any, then shows at the caret.
void OnComposition(HWND hwnd, EditState& state, LPARAM lparam) {
  if (HasStyle(hwnd, ES_READONLY)) return;
  // A result typed before the focus moved on still belongs to this box; a composition shows
  // only in the focused one.
  if (lparam & GCS_RESULTSTR) {
    state.composition.text.clear();
    state.composition.cursor = 0;
    DefWindowProcW(hwnd, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
  }
  if ((lparam & GCS_COMPSTR) && TakesComposition(hwnd, state)) {
    HIMC context = ImmGetContext(hwnd);
    state.composition.active = true;
    state.composition.text = CompositionString(context, GCS_COMPSTR);
    LONG cursor = (lparam & GCS_CURSORPOS)
                      ? ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0)
                      : static_cast<LONG>(state.composition.text.size());
    state.composition.cursor =
        std::min(static_cast<size_t>(std::max<LONG>(cursor, 0)), state.composition.text.size());
    ImmReleaseContext(hwnd, context);
  }
  Moved(hwnd, state);
}

void OnEndComposition(HWND hwnd, EditState& state) {
  if (!state.composition.active) return;
  state.composition = {};
  Moved(hwnd, state);
}

// A click or a lost focus drops the composition: the input method forgets it too.
void CancelComposition(HWND hwnd, EditState& state) {
  if (!state.composition.active) return;
  HIMC context = ImmGetContext(hwnd);
  ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  ImmReleaseContext(hwnd, context);
  OnEndComposition(hwnd, state);
}

bool OnKeyDown(HWND hwnd, EditState& state, WPARAM vk) {
  Extend extend = KeyDown(VK_SHIFT) ? Extend::kYes : Extend::kNo;
  bool control = KeyDown(VK_CONTROL);
  EditText& text = state.text;
  switch (vk) {
    case VK_LEFT:
      control ? text.MoveWordLeft(extend) : text.MoveLeft(extend);
      break;
    case VK_RIGHT:
      control ? text.MoveWordRight(extend) : text.MoveRight(extend);
      break;
    case VK_HOME:
      text.MoveHome(extend);
      break;
    case VK_END:
      text.MoveEnd(extend);
      break;
    case VK_DELETE:
      if (extend == Extend::kYes) {
        Cut(hwnd, state);
      } else {
        Erase(hwnd, state, control ? &EditText::DeleteWordForward : &EditText::DeleteForward);
      }
      return true;
    case VK_INSERT:
      if (control)
        Copy(hwnd, state);
      else if (extend == Extend::kYes)
        Paste(hwnd, state);
      return true;
    default:
      return false;
  }
  Moved(hwnd, state);
  return true;
}

// ---- Mouse ------------------------------------------------------------------------------------

POINT PointOf(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

// Two presses close in time and place select a word; the class gets no WM_LBUTTONDBLCLK.
bool IsDoubleClick(EditState& state, POINT point) {
  DWORD now = GetMessageTime();
  bool twice = now - state.last_click_time <= kDoubleClickMs &&
               std::abs(point.x - state.last_click.x) <= kDoubleClickSlop &&
               std::abs(point.y - state.last_click.y) <= kDoubleClickSlop;
  state.last_click_time = now;
  state.last_click = twice ? POINT{-100, -100} : point;  // a third press starts afresh
  return twice;
}

void OnLButtonDown(HWND hwnd, EditState& state, WPARAM keys, LPARAM lparam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!state.focused) return;  // the focus was refused
  CancelComposition(hwnd, state);
  POINT point = PointOf(lparam);
  size_t offset = OffsetAtPoint(hwnd, state, point);
  if (IsDoubleClick(state, point)) {
    state.text.SelectWordAt(offset);
  } else {
    state.text.MoveTo(offset, (keys & MK_SHIFT) ? Extend::kYes : Extend::kNo);
    state.dragging = true;
    SetCapture(hwnd);
  }
  Moved(hwnd, state);
}

void OnMouseMove(HWND hwnd, EditState& state, LPARAM lparam) {
  if (!state.dragging) return;
  state.text.MoveTo(OffsetAtPoint(hwnd, state, PointOf(lparam)), Extend::kYes);
  Moved(hwnd, state);
}

void OnLButtonUp(HWND hwnd, EditState& state) {
  if (!state.dragging) return;
  state.dragging = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  PublishSelection(hwnd, state);
}

// Text from elsewhere put in where the pointer is, as the desktop's own boxes take it: the box
// takes the focus, the caret goes to the point and the first line goes in as a paste.
bool PasteAtPoint(HWND hwnd, EditState& state, LPARAM point,
                  const std::optional<std::string>& utf8) {
  if (HasStyle(hwnd, ES_READONLY)) return false;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!state.focused) return false;
  CancelComposition(hwnd, state);
  state.text.MoveTo(OffsetAtPoint(hwnd, state, PointOf(point)), Extend::kNo);
  Moved(hwnd, state);
  PasteFirstLine(hwnd, state, utf8);
  return true;
}

// Text dragged from another program and dropped on the box.
LRESULT OnDropText(HWND hwnd, EditState& state, WPARAM number, LPARAM lparam) {
  std::optional<std::string> text_utf8 = TakeDroppedText(number);
  return text_utf8 && PasteAtPoint(hwnd, state, lparam, text_utf8) ? TRUE : FALSE;
}

// A middle click pastes the primary selection.
void OnMButtonDown(HWND hwnd, EditState& state, LPARAM lparam) {
  if (HasStyle(hwnd, ES_READONLY) || !HasBackend()) return;
  PasteAtPoint(hwnd, state, lparam, CurrentBackend().GetPrimarySelectionText());
}

// ---- Focus, text and selection messages -------------------------------------------------------

void OnSetFocus(HWND hwnd, EditState& state) {
  state.focused = true;
  CreateCaret(hwnd, nullptr, 1, LayoutOf(hwnd, state).line_height());
  KeepCaretVisible(hwnd, state);
  ShowCaret(hwnd);
  RestartBlink(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, EN_SETFOCUS);
}

void OnKillFocus(HWND hwnd, EditState& state) {
  state.focused = false;
  state.caret_shown = false;
  state.pending_high = 0;
  CancelComposition(hwnd, state);
  KillTimer(hwnd, kCaretBlinkTimer);
  DestroyCaret();
  if (state.dragging) OnLButtonUp(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, EN_KILLFOCUS);
}

LRESULT OnSetText(HWND hwnd, EditState& state, LPARAM lparam) {
  const auto* text = reinterpret_cast<const char16_t*>(lparam);
  state.text.SetText(text != nullptr ? text : u"");
  state.undo.Clear();
  state.pending_high = 0;
  state.scroll_x = 0;
  Changed(hwnd, state);
  return TRUE;
}

long SignedPosition(UINT_PTR value) { return static_cast<long>(static_cast<int32_t>(value)); }

LRESULT OnGetSel(const EditState& state, WPARAM wparam, LPARAM lparam) {
  size_t start = state.text.selection_start();
  size_t end = state.text.selection_end();
  if (auto* out = reinterpret_cast<DWORD*>(wparam)) *out = static_cast<DWORD>(start);
  if (auto* out = reinterpret_cast<DWORD*>(lparam)) *out = static_cast<DWORD>(end);
  if (end > 0xFFFF) return -1;  // the packed answer cannot hold such positions
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(start, end)));
}

LRESULT OnSetSel(HWND hwnd, EditState& state, WPARAM wparam, LPARAM lparam) {
  state.text.SetSelection(SignedPosition(wparam), SignedPosition(static_cast<UINT_PTR>(lparam)));
  Moved(hwnd, state);
  return 0;
}

// wparam says whether the replacement can be undone; one that cannot leaves nothing to undo.
LRESULT OnReplaceSel(HWND hwnd, EditState& state, WPARAM wparam, LPARAM lparam) {
  const auto* text = reinterpret_cast<const char16_t*>(lparam);
  Insert(hwnd, state, text != nullptr ? text : u"", EditText::Fit::kTruncate);
  if (!wparam) state.undo.Clear();
  return 0;
}

// WM_GETTEXT: the text exactly, cut to the buffer without splitting a surrogate pair.
LRESULT OnGetText(const EditState& state, WPARAM size, LPARAM lparam) {
  auto* buffer = reinterpret_cast<char16_t*>(lparam);
  if (buffer == nullptr || size == 0) return 0;
  std::u16string_view text = WholeCharPrefix(state.text.text(), static_cast<size_t>(size) - 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return static_cast<LRESULT>(text.size());
}

// EM_POSFROMCHAR: the client point of a character's top-left (its x and y each a signed 16-bit
// half); -1 past the last character.
LRESULT OnPosFromChar(HWND hwnd, const EditState& state, WPARAM index) {
  if (index >= state.text.text().size()) return -1;
  POINT point = PointOfOffset(hwnd, state, static_cast<size_t>(index));
  return static_cast<LRESULT>(static_cast<DWORD>(
      MAKELONG(static_cast<WORD>(static_cast<SHORT>(point.x)), static_cast<WORD>(point.y))));
}

// EM_CHARFROMPOS: the boundary nearest to a client point in the low word, line 0 in the high.
LRESULT OnCharFromPos(HWND hwnd, const EditState& state, LPARAM lparam) {
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  return static_cast<LRESULT>(OffsetAtPoint(hwnd, state, point) & 0xFFFF);
}

LRESULT OnNcCreate(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  EditState& state = Edits().Attach(hwnd);
  if (!DefWindowProcW(hwnd, WM_NCCREATE, wparam, lparam)) return FALSE;
  const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
  if (create != nullptr && create->lpszName != nullptr) state.text.SetText(create->lpszName);
  return TRUE;
}

LRESULT OnNcDestroy(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  if (EditState* state = Edits().Find(hwnd); state && state->focused) DestroyCaret();
  Edits().Detach(hwnd);
  return DefWindowProcW(hwnd, WM_NCDESTROY, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, wparam, lparam);
  if (msg == WM_NCDESTROY) return OnNcDestroy(hwnd, wparam, lparam);
  EditState* state = Edits().Find(hwnd);
  if (state == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_PAINT:
      PaintEdit(hwnd, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_SETFONT:
      SetFontMessage(hwnd, &state->font, wparam, lparam);
      if (state->focused) CreateCaret(hwnd, nullptr, 1, LayoutOf(hwnd, *state).line_height());
      KeepCaretVisible(hwnd, *state);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
    case WM_SIZE:
      KeepCaretVisible(hwnd, *state);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETTEXT:
      return OnSetText(hwnd, *state, lparam);
    case WM_GETTEXT:
      return OnGetText(*state, wparam, lparam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text.text().size());
    case WM_CHAR:
    case WM_IME_CHAR:
      OnChar(hwnd, *state, wparam);
      return 0;
    case WM_IME_STARTCOMPOSITION:
      OnStartComposition(hwnd, *state);
      return 0;
    case WM_IME_COMPOSITION:
      OnComposition(hwnd, *state, lparam);
      return 0;
    case WM_IME_ENDCOMPOSITION:
      OnEndComposition(hwnd, *state);
      return 0;
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, *state, wparam) ? 0 : DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_LBUTTONDOWN:
      OnLButtonDown(hwnd, *state, wparam, lparam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, *state, lparam);
      return 0;
    case WM_LAYER_DROPTEXT:
      return OnDropText(hwnd, *state, wparam, lparam);
    case WM_MBUTTONDOWN:
      OnMButtonDown(hwnd, *state, lparam);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(hwnd, *state);
      return 0;
    case WM_CAPTURECHANGED:
      state->dragging = false;
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(hwnd, *state);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(hwnd, *state);
      return 0;
    case WM_TIMER:
      if (wparam != kCaretBlinkTimer) break;
      OnBlinkTimer(hwnd, *state);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_COPY:
      Copy(hwnd, *state);
      return 0;
    case WM_CUT:
      Cut(hwnd, *state);
      return 0;
    case WM_PASTE:
      Paste(hwnd, *state);
      return 0;
    case WM_CLEAR:
      Clear(hwnd, *state);
      return 0;
    case WM_UNDO:
    case EM_UNDO: {
      // A single-line box answers TRUE whether or not there was anything to take back.
      LRESULT undone = Undo(hwnd, *state);
      return HasStyle(hwnd, ES_MULTILINE) ? undone : TRUE;
    }
    case EM_CANUNDO:
      return state->undo.CanUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      state->undo.Clear();
      return 0;
    case WM_CONTEXTMENU:
      ShowEditContextMenu(hwnd, *state, lparam);
      return 0;
    case EM_GETSEL:
      return OnGetSel(*state, wparam, lparam);
    case EM_GETCARETINDEX:
      return static_cast<LRESULT>(state->text.caret());
    case EM_SETSEL:
      return OnSetSel(hwnd, *state, wparam, lparam);
    case EM_REPLACESEL:
      return OnReplaceSel(hwnd, *state, wparam, lparam);
    case EM_LIMITTEXT:
      state->text.SetLimit(static_cast<size_t>(wparam));
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state->text.limit());
    case EM_POSFROMCHAR:
      return OnPosFromChar(hwnd, *state, wparam);
    case EM_CHARFROMPOS:
      return OnCharFromPos(hwnd, *state, lparam);
    case EM_SCROLLCARET:
      KeepCaretVisible(hwnd, *state);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace platform::controls
