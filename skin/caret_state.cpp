// Per-window caret state in window properties.
#include "skin/caret_state.h"

#include "skin/skin_properties.h"

namespace skin {
namespace {

// Keeps a window's caret state in three window properties and nowhere else. Gaining the focus
// records the edit box; each new composition is then stored for later redraws until that box loses
// the focus, which also disposes the stored one.
GpBitmap* Retained(HWND window) {
  return static_cast<GpBitmap*>(GetPropA(window, property::kRetainedComposition));
}

void DisposeRetained(HWND window) {
  if (GpBitmap* retained = Retained(window)) GdipDisposeImage(retained);
  RemovePropA(window, property::kRetainedComposition);
}

}  // namespace

WindowCaret CaretOf(HWND window) {
  WindowCaret caret;
  caret.focused_edit = static_cast<HWND>(GetPropA(window, property::kFocusedEdit));
  caret.retained_composition = Retained(window);
  caret.line_shown = PropertyValue(window, property::kBlinkPhase) == 1;
  return caret;
}

void FocusEdit(HWND window, HWND edit) {
  SetPropA(window, property::kFocusedEdit, edit);
  RemovePropA(window, property::kBlinkPhase);
}

void UnfocusEdit(HWND window, HWND edit) {
  // When another edit box has already taken the focus, a late call for the old one must not clear
  // the newer state.
  if (GetPropA(window, property::kFocusedEdit) != edit) return;
  RemovePropA(window, property::kFocusedEdit);
  RemovePropA(window, property::kBlinkPhase);
  DisposeRetained(window);
}

// Takes over the composition in both cases: the caller must not dispose it, and may find it
// already gone on return.
void RetainOrDispose(HWND window, GpBitmap* composition) {
  if (GetPropA(window, property::kFocusedEdit) == nullptr) {
    GdipDisposeImage(composition);
    return;
  }
  DisposeRetained(window);
  SetPropA(window, property::kRetainedComposition, composition);
}

bool ToggleCaretLine(HWND window) {
  const bool shown = PropertyValue(window, property::kBlinkPhase) != 1;
  SetPropA(window, property::kBlinkPhase, AsProperty(shown ? 1 : 0));
  return shown;
}

}  // namespace skin
