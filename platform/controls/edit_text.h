// The contents of a one-line edit box as UTF-16, with its caret and selection, and the editing
// operations on them. Positions count UTF-16 units; every position it hands out lies on a
// character boundary, never inside a surrogate pair.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::controls {

enum class Extend { kNo, kYes };  // whether a caret move drags the selection along

class EditText {
 public:
  // EM_LIMITTEXT with 0, and the largest limit there is.
  static constexpr size_t kMaxLimit = 0x7FFFFFFE;
  // The limit of a new edit box, in UTF-16 units.
  static constexpr size_t kDefaultLimit = 32767;

  const std::u16string& text() const { return text_; }
  size_t caret() const { return caret_; }
  size_t anchor() const { return anchor_; }
  size_t selection_start() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t selection_end() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  std::u16string_view SelectedText() const;
  size_t limit() const { return limit_; }

  // Replaces all of the text, whatever the limit; the caret goes to 0 and nothing is selected.
  void SetText(std::u16string_view text);
  // 0 means the largest limit. The text already there is kept even when it is longer.
  void SetLimit(size_t limit);

  // EM_SETSEL: anchor at `start`, caret at `end`; a negative `start` removes the selection and
  // leaves the caret where it is; a negative or too large position means the end of the text.
  // Positions inside a surrogate pair move to its start.
  void SetSelection(long start, long end);
  void SelectAll() { SetSelection(0, -1); }

  enum class Fit { kWhole, kTruncate };
  // Replaces the selection with `insert`, the caret after it. kWhole refuses an insertion that
  // would pass the limit; kTruncate inserts as many whole characters as fit. Returns whether the
  // text changed; *truncated tells whether anything was left out because of the limit.
  bool ReplaceSelection(std::u16string_view insert, Fit fit, bool* truncated = nullptr);

  // Deletes the selection, or else the character before (Backspace) or after (Delete) the caret.
  bool DeleteBackward();
  bool DeleteForward();
  // Ctrl+Backspace and Ctrl+Delete: the selection, or else back to where the word before the
  // caret begins, or on to where the next word begins.
  bool DeleteWordBackward();
  bool DeleteWordForward();

  void MoveLeft(Extend extend);
  void MoveRight(Extend extend);
  void MoveWordLeft(Extend extend);
  void MoveWordRight(Extend extend);
  void MoveHome(Extend extend) { MoveTo(0, extend); }
  void MoveEnd(Extend extend) { MoveTo(text_.size(), extend); }
  void MoveTo(size_t pos, Extend extend);
  // Selects the word (a run of non-space characters) or the run of spaces around `pos`.
  void SelectWordAt(size_t pos);

 private:
  bool IsSpaceAt(size_t pos) const;

  std::u16string text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t limit_ = kDefaultLimit;
};

}  // namespace platform::controls
