// The edit box's text model on UTF-16: boundaries around surrogate pairs (whole and broken), word
// moves, the EM_SETSEL rules and the limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/edit_text.h"
#include "platform/controls/text_chars.h"

namespace {

using platform::controls::EditText;
using platform::controls::Extend;

TEST(EditTextTest, BoundariesKeepSurrogatePairsWhole) {
  struct Case {
    std::u16string text;
    std::vector<size_t> starts;
  } cases[] = {
      {u"ab", {0, 1}},
      {u"中a", {0, 1}},
      {u"😀a", {0, 2}},  // U+1F600 is a surrogate pair
      {u"😀😀", {0, 2}},
      // Halves without their partner stand alone: a low one first, a high one last.
      {std::u16string{0xDE00, u'a', 0xD83D}, {0, 1, 2}},
      // A high half followed by no low half takes nothing with it.
      {std::u16string{0xD83D, u'x'}, {0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::controls::CharStartsBefore(c.text, c.text.size()), c.starts);
    for (size_t pos = 0; pos <= c.text.size(); ++pos) {
      size_t boundary = platform::controls::BoundaryAtOrBefore(c.text, pos);
      EXPECT_TRUE(boundary == c.text.size() ||
                  std::count(c.starts.begin(), c.starts.end(), boundary))
          << pos;
      EXPECT_FALSE(boundary > 0 && boundary < c.text.size() &&
                   platform::controls::IsLowSurrogate(c.text[boundary]) &&
                   platform::controls::IsHighSurrogate(c.text[boundary - 1]));
    }
  }
}

TEST(EditTextTest, WordMovesAndWordSelection) {
  EditText text;
  text.SetText(u"ab 中😀  cd");
  text.MoveEnd(Extend::kNo);
  std::vector<size_t> stops;
  for (int i = 0; i < 4; ++i) {
    text.MoveWordLeft(Extend::kNo);
    stops.push_back(text.caret());
  }
  EXPECT_EQ(stops, (std::vector<size_t>{8, 3, 0, 0}));
  stops.clear();
  for (int i = 0; i < 4; ++i) {
    text.MoveWordRight(Extend::kNo);
    stops.push_back(text.caret());
  }
  EXPECT_EQ(stops, (std::vector<size_t>{3, 8, 10, 10}));
  text.SelectWordAt(5);  // inside the pair
  EXPECT_EQ(text.SelectedText(), u"中😀");
  text.SelectWordAt(7);  // the two spaces
  EXPECT_EQ(text.SelectedText(), u"  ");
  text.SelectWordAt(10);  // after the end: the last word
  EXPECT_EQ(text.SelectedText(), u"cd");
}

TEST(EditTextTest, SetSelectionFollowsEmSetSelRules) {
  EditText text;
  text.SetText(u"0123456789");
  text.SetSelection(7, 2);  // anchor 7, caret 2
  EXPECT_EQ(text.caret(), 2u);
  EXPECT_EQ(text.selection_start(), 2u);
  EXPECT_EQ(text.selection_end(), 7u);
  text.SetSelection(-1, 5);  // deselects, caret stays
  EXPECT_FALSE(text.HasSelection());
  EXPECT_EQ(text.caret(), 2u);
  text.SetSelection(0, -1);
  EXPECT_EQ(text.SelectedText(), u"0123456789");
  text.SetSelection(3, 500);
  EXPECT_EQ(text.selection_end(), 10u);
  // A position inside a surrogate pair moves to its start.
  text.SetText(u"a😀b");
  text.SetSelection(2, 2);
  EXPECT_EQ(text.caret(), 1u);
}

TEST(EditTextTest, LimitKeepsWholeCharactersAndOldText) {
  EditText text;
  text.SetLimit(5);
  bool truncated = false;
  // Five units hold "ab中" and half of the pair: the pair is left out whole.
  EXPECT_TRUE(text.ReplaceSelection(u"ab中文😀", EditText::Fit::kTruncate, &truncated));
  EXPECT_TRUE(truncated);
  EXPECT_EQ(text.text(), u"ab中文");
  text.MoveEnd(Extend::kNo);
  EXPECT_FALSE(text.ReplaceSelection(u"xy", EditText::Fit::kWhole, &truncated));
  EXPECT_TRUE(truncated);
  // Replacing a selection makes room.
  text.SetSelection(0, 2);
  EXPECT_TRUE(text.ReplaceSelection(u"xyz", EditText::Fit::kWhole));
  EXPECT_EQ(text.text(), u"xyz中文");
  // A lower limit keeps what is there.
  text.SetLimit(1);
  EXPECT_EQ(text.text(), u"xyz中文");
  text.SetLimit(0);
  EXPECT_EQ(text.limit(), EditText::kMaxLimit);
}

}  // namespace
