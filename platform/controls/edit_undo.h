// The edit box's single step of undo: the text and selection from before the last change, where
// characters typed one after another count as one change. Undoing swaps them with the present
// ones, so undoing twice redoes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/controls/edit_text.h"

namespace platform::controls {

class EditUndo {
 public:
  enum class Change { kTyping, kOther };

  // What the text is before a change; Record it once the change happened.
  struct Snapshot {
    std::u16string text;
    size_t anchor = 0;
    size_t caret = 0;
  };
  static Snapshot Take(const EditText& text) { return {text.text(), text.anchor(), text.caret()}; }

  // After a change of `text` from `before`: the new undo step, unless this is more typing right
  // where the last typing ended, which joins that step.
  void Record(Snapshot before, Change change, const EditText& text);
  bool CanUndo() const { return saved_.has_value(); }
  // Swaps the text and selection with the saved ones; false when there is nothing to undo.
  bool Undo(EditText& text);
  void Clear();

 private:
  std::optional<Snapshot> saved_;
  std::optional<size_t> typing_ends_at_;  // where the caret stood after the last typing
};

}  // namespace platform::controls
