// One step of undo for the edit box.
#include "platform/controls/edit_undo.h"

#include <utility>

namespace platform::controls {

void EditUndo::Record(Snapshot before, Change change, const EditText& text) {
  const bool typing = change == Change::kTyping;
  // Typing "abc" into an empty box saves the empty text once; the next two characters start where
  // the last ended, with nothing selected, and keep it.
  const bool continues = typing && saved_ && typing_ends_at_ && before.anchor == before.caret &&
                         before.caret == *typing_ends_at_;
  if (!continues) saved_ = std::move(before);
  typing_ends_at_ = typing ? std::optional<size_t>(text.caret()) : std::nullopt;
}

bool EditUndo::Undo(EditText& text) {
  if (!saved_) return false;
  // Taken before SetText, which resets the caret and anchor.
  Snapshot now = Take(text);
  text.SetText(saved_->text);
  text.SetSelection(static_cast<long>(saved_->anchor), static_cast<long>(saved_->caret));
  saved_ = std::move(now);
  // Typing after an undo starts a new step.
  typing_ends_at_.reset();
  return true;
}

void EditUndo::Clear() {
  saved_.reset();
  typing_ends_at_.reset();
}

}  // namespace platform::controls
