// Editing operations of a one-line edit box on UTF-16 text.
#include "platform/controls/edit_text.h"

#include <algorithm>
#include <vector>

#include "platform/controls/text_chars.h"

namespace platform::controls {

// The view points into text_, so it is valid only until the text next changes.
std::u16string_view EditText::SelectedText() const {
  return std::u16string_view(text_).substr(selection_start(), selection_end() - selection_start());
}

void EditText::SetText(std::u16string_view text) {
  text_.assign(text);
  caret_ = anchor_ = 0;
}

void EditText::SetLimit(size_t limit) {
  limit_ = limit == 0 ? kMaxLimit : std::min(limit, kMaxLimit);
}

// A negative start ignores `end` altogether. With start 0 and end -1 the clamp turns -1 into
// text_.size(), which selects everything.
void EditText::SetSelection(long start, long end) {
  auto clamp = [this](long pos) {
    size_t at = pos < 0 ? text_.size() : static_cast<size_t>(pos);
    return BoundaryAtOrBefore(text_, at);
  };
  if (start < 0) {
    anchor_ = caret_;
    return;
  }
  anchor_ = clamp(start);
  caret_ = clamp(end);
}

bool EditText::ReplaceSelection(std::u16string_view insert, Fit fit, bool* truncated) {
  if (truncated != nullptr) *truncated = false;
  size_t start = selection_start();
  // Units that remain once the selection is gone: 6 units with 2 selected keep 4, so a limit of 8
  // leaves room for 4. A limit below the kept text gives room 0 instead of wrapping around.
  size_t kept = text_.size() - (selection_end() - start);
  size_t room = limit_ > kept ? limit_ - kept : 0;
  if (insert.size() > room) {
    if (truncated != nullptr) *truncated = true;
    if (fit == Fit::kWhole) return false;
    insert = WholeCharPrefix(insert, room);
  }
  // Deletions arrive here with an empty insert, which passes the limit check even when the text is
  // over its limit. Under kTruncate with no room, a selection is still removed and counts as a
  // change.
  if (insert.empty() && !HasSelection()) return false;
  text_.replace(start, selection_end() - start, insert);
  caret_ = anchor_ = start + insert.size();
  return true;
}

bool EditText::DeleteBackward() {
  if (!HasSelection()) {
    if (caret_ == 0) return false;
    // Stretches a selection over the previous character, so that ReplaceSelection does the
    // removal.
    anchor_ = PreviousBoundary(text_, caret_);
  }
  return ReplaceSelection({}, Fit::kWhole);
}

bool EditText::DeleteWordBackward() {
  // At offset 0 the move selects nothing, and ReplaceSelection then returns false.
  if (!HasSelection()) MoveWordLeft(Extend::kYes);
  return ReplaceSelection({}, Fit::kWhole);
}

bool EditText::DeleteWordForward() {
  if (!HasSelection()) MoveWordRight(Extend::kYes);
  return ReplaceSelection({}, Fit::kWhole);
}

bool EditText::DeleteForward() {
  if (!HasSelection()) {
    if (caret_ >= text_.size()) return false;
    anchor_ = NextBoundary(text_, caret_);
  }
  return ReplaceSelection({}, Fit::kWhole);
}

void EditText::MoveTo(size_t pos, Extend extend) {
  caret_ = BoundaryAtOrBefore(text_, pos);
  if (extend == Extend::kNo) anchor_ = caret_;
}

// Without Shift, an arrow collapses a selection to its side instead of moving.
void EditText::MoveLeft(Extend extend) {
  if (extend == Extend::kNo && HasSelection()) return MoveTo(selection_start(), Extend::kNo);
  MoveTo(PreviousBoundary(text_, caret_), extend);
}

void EditText::MoveRight(Extend extend) {
  if (extend == Extend::kNo && HasSelection()) return MoveTo(selection_end(), Extend::kNo);
  MoveTo(NextBoundary(text_, caret_), extend);
}

bool EditText::IsSpaceAt(size_t pos) const {
  // Other whitespace counts as part of a word; a position past the end is not a space.
  return pos < text_.size() && (text_[pos] == ' ' || text_[pos] == '\t');
}

// A word move skips the spaces before the caret, then the word: it stops at a word's start.
void EditText::MoveWordLeft(Extend extend) {
  // In "ab cd " with the caret at 6, the first loop drops the trailing space and the second steps
  // back over "cd", stopping at 3.
  std::vector<size_t> starts = CharStartsBefore(text_, caret_);
  size_t i = starts.size();
  while (i > 0 && IsSpaceAt(starts[i - 1])) --i;
  while (i > 0 && !IsSpaceAt(starts[i - 1])) --i;
  // Nothing was stepped over only when the list is empty, and the caret then stays.
  MoveTo(i < starts.size() ? starts[i] : caret_, extend);
}

// Moving right skips the rest of the word and the spaces after it: it stops at the next word.
void EditText::MoveWordRight(Extend extend) {
  size_t pos = caret_;
  while (pos < text_.size() && !IsSpaceAt(pos)) pos += CharLengthAt(text_, pos);
  while (pos < text_.size() && IsSpaceAt(pos)) pos += CharLengthAt(text_, pos);
  MoveTo(pos, extend);
}

void EditText::SelectWordAt(size_t pos) {
  // The + 1 includes the character at `pos` itself: in "ab  cd", 4 gives the run from 4 to 6.
  std::vector<size_t> starts = CharStartsBefore(text_, pos + 1);
  if (starts.empty()) return MoveTo(0, Extend::kNo);
  size_t i = starts.size() - 1;  // the character under `pos`, or the last one
  bool space = IsSpaceAt(starts[i]);
  while (i > 0 && IsSpaceAt(starts[i - 1]) == space) --i;
  size_t end = starts.back();
  while (end < text_.size() && IsSpaceAt(end) == space) end += CharLengthAt(text_, end);
  anchor_ = starts[i];
  caret_ = end;
}

}  // namespace platform::controls
