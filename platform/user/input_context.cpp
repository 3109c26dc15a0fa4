// The thread's one input context. The backend reports the input method's composition as it
// changes; each change is queued for the focused window as WM_IME_STARTCOMPOSITION,
// WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION, in order with the keys around it. Because
// several changes can wait in the queue, each WM_IME_COMPOSITION carries the number of its own
// state, which becomes the context's current state when the message is taken from the queue.
#include "platform/user/input_context.h"

#include <map>

#include "base/unicode.h"
#include "platform/backend/layer_state.h"
#include "platform/kernel/code_page.h"
#include "platform/user/user_internal.h"
#include "platform/win32/imm.h"

namespace platform {
namespace {

struct CompositionState {
  std::u16string text;    // the composition string
  size_t cursor = 0;      // in UTF-16 units
  std::u16string result;  // the committed string
};

struct InputContext {
  HWND composing = nullptr;  // the window that was told that a composition started
  CompositionState latest;   // as the input method last reported it
  std::map<DWORD, CompositionState> queued;
  DWORD next_serial = 1;
  CompositionState current;  // the state of the WM_IME_COMPOSITION being handled
};

InputContext& Context() { return LayerPart<InputContext>(); }

// Any non-zero value serves: there is one context, and every window of the thread shares it.
HIMC ContextHandle() { return reinterpret_cast<HIMC>(&Context()); }

// The UTF-16 offset of the character with index `characters`.
size_t Utf16Offset(const std::u16string& text, int characters) {
  size_t pos = 0;
  for (int i = 0; i < characters && pos < text.size(); ++i) {
    bool pair = base::IsHighSurrogate(text[pos]) && pos + 1 < text.size();
    pos += pair ? 2 : 1;
  }
  return pos;
}

void PostIme(HWND window, UINT msg, LPARAM lparam = 0, const CompositionState* state = nullptr) {
  DWORD serial = 0;
  if (state != nullptr) {
    InputContext& context = Context();
    serial = context.next_serial++;
    if (context.next_serial >= 0x7FFFFFFF) context.next_serial = 1;
    context.queued[serial] = *state;
  }
  PostInputMessage(window, msg, 0, lparam, Charset::kWide, serial);
}

void StartComposition(HWND target) {
  InputContext& context = Context();
  if (context.composing == target) return;
  if (context.composing != nullptr) PostIme(context.composing, WM_IME_ENDCOMPOSITION);
  context.composing = target;
  PostIme(target, WM_IME_STARTCOMPOSITION);
}

void EndComposition() {
  InputContext& context = Context();
  if (context.composing == nullptr) return;
  PostIme(context.composing, WM_IME_ENDCOMPOSITION);
  context.composing = nullptr;
  context.latest = {};
}

void UpdateComposition(const BackendEvent& event, HWND target) {
  InputContext& context = Context();
  std::u16string text = Utf8ToUtf16(event.text_utf8);
  // An input method that was reset may still report its empty composition: nothing to start.
  if (text.empty() && context.composing == nullptr) return;
  StartComposition(target);
  context.latest = {text, Utf16Offset(text, event.cursor), {}};
  PostIme(target, WM_IME_COMPOSITION, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS, &context.latest);
}

// Committed text: the result of the composition on screen, or of one that the input method
// already ended; plain typed text comes as WM_CHAR, one UTF-16 unit each.
void CommitText(const BackendEvent& event, HWND target) {
  InputContext& context = Context();
  std::u16string text = Utf8ToUtf16(event.text_utf8);
  if (context.composing == target || event.composed) {
    bool was_composing = context.composing == target;
    StartComposition(target);
    CompositionState result{{}, 0, text};
    PostIme(target, WM_IME_COMPOSITION, GCS_RESULTSTR, &result);
    if (!was_composing) EndComposition();
    return;
  }
  for (char16_t unit : text) PostInputMessage(target, WM_CHAR, unit, 1, Charset::kWide);
}

HWND TopLevelHandle(HWND hwnd) {
  Window* top = TopLevelOf(hwnd);
  return top != nullptr ? top->handle : nullptr;
}

void ResetBackend(HWND window) {
  HWND top = TopLevelHandle(window);
  if (top != nullptr && HasBackend()) CurrentBackend().ResetInputMethod(top);
}

}  // namespace

void HandleInputMethodEvent(const BackendEvent& event, HWND target) {
  InputContext& context = Context();
  if (context.composing != nullptr && !IsWindow(context.composing)) {
    context.composing = nullptr;  // destroyed while it composed
    context.latest = {};
  }
  switch (event.kind) {
    case EventKind::kText:
      CommitText(event, target);
      break;
    case EventKind::kCompositionUpdate:
      UpdateComposition(event, target);
      break;
    case EventKind::kCompositionEnd:
      EndComposition();
      break;
    default:
      break;
  }
}

void ApplyCompositionState(DWORD serial) {
  InputContext& context = Context();
  auto it = context.queued.find(serial);
  if (it == context.queued.end()) return;
  context.current = std::move(it->second);
  context.queued.erase(it);
}

const std::u16string& ImeResultString() { return Context().current.result; }

void DropCompositionOf(HWND window) {
  InputContext& context = Context();
  if (window == nullptr || context.composing != window) return;
  if (IsWindow(window)) PostIme(window, WM_IME_ENDCOMPOSITION);
  context.composing = nullptr;
  context.latest = {};
  ResetBackend(window);
}

void ReportCaretRect(HWND owner, POINT position, int width, int height) {
  HWND top = TopLevelHandle(owner);
  if (top == nullptr || !HasBackend() || GetFocus() != owner) return;
  POINT at = position;
  ClientToScreen(owner, &at);
  ScreenToClient(top, &at);
  CurrentBackend().SetTextCursorRect(top, RECT{at.x, at.y, at.x + width, at.y + height});
}

}  // namespace platform

using platform::Context;

HIMC ImmGetContext(HWND hwnd) { return IsWindow(hwnd) ? platform::ContextHandle() : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC context) { return context != nullptr ? TRUE : FALSE; }

LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD buffer_bytes) {
  if (context != platform::ContextHandle()) return IMM_ERROR_GENERAL;
  const platform::CompositionState& state = Context().current;
  if (index == GCS_CURSORPOS) return static_cast<LONG>(state.cursor);
  const std::u16string* text = index == GCS_COMPSTR     ? &state.text
                               : index == GCS_RESULTSTR ? &state.result
                                                        : nullptr;
  if (text == nullptr) return IMM_ERROR_NODATA;
  size_t bytes = text->size() * sizeof(char16_t);
  if (buffer_bytes == 0) return static_cast<LONG>(bytes);
  if (buffer == nullptr || buffer_bytes < bytes) return IMM_ERROR_GENERAL;
  std::copy(text->begin(), text->end(), static_cast<char16_t*>(buffer));
  return static_cast<LONG>(bytes);
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD) {
  if (context != platform::ContextHandle() || action != NI_COMPOSITIONSTR) return FALSE;
  platform::InputContext& state = Context();
  HWND window = state.composing;
  if (window == nullptr) return TRUE;
  if (index == CPS_COMPLETE && !state.latest.text.empty()) {
    // What the composition shows becomes the result, as if the input method had committed it.
    platform::CompositionState result{{}, 0, state.latest.text};
    platform::PostIme(window, WM_IME_COMPOSITION, GCS_RESULTSTR, &result);
  }
  platform::DropCompositionOf(window);
  return TRUE;
}
