// The edit box's text model on GBK bytes: boundaries in awkward byte sequences, word moves, the
// EM_SETSEL rules and the limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/edit_text.h"
#include "platform/controls/gbk_chars.h"

namespace {

using platform::controls::EditText;
using platform::controls::Extend;

TEST(EditTextTest, BoundariesPairLeadBytesWithTheNextByte) {
  struct Case {
    std::string text;
    std::vector<size_t> starts;
  } cases[] = {
      {"ab", {0, 1}},
      {"\xD6\xD0"
       "a",
       {0, 2}},
      // A trail byte in the lead range (0xA1) must not start a character of its own.
      {"\xB0\xA1\xB0\xA1", {0, 2}},
      // 0x80 is a single byte; a lead byte at the very end stands alone.
      {"\x80"
       "a\xD6",
       {0, 1, 2}},
      // A lead byte takes whatever follows, even a byte that is no GBK trail.
      {"\xD6 x", {0, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::controls::CharStartsBefore(c.text, c.text.size()), c.starts) << c.text;
    for (size_t pos = 0; pos <= c.text.size(); ++pos) {
      size_t boundary = platform::controls::BoundaryAtOrBefore(c.text, pos);
      EXPECT_TRUE(boundary == c.text.size() ||
                  std::count(c.starts.begin(), c.starts.end(), boundary))
          << pos;
    }
  }
}

TEST(EditTextTest, WordMovesAndWordSelection) {
  EditText text;
  text.SetText("ab \xD6\xD0\xCE\xC4  cd");  // "ab 中文  cd"
  text.MoveEnd(Extend::kNo);
  std::vector<size_t> stops;
  for (int i = 0; i < 4; ++i) {
    text.MoveWordLeft(Extend::kNo);
    stops.push_back(text.caret());
  }
  EXPECT_EQ(stops, (std::vector<size_t>{9, 3, 0, 0}));
  stops.clear();
  for (int i = 0; i < 4; ++i) {
    text.MoveWordRight(Extend::kNo);
    stops.push_back(text.caret());
  }
  EXPECT_EQ(stops, (std::vector<size_t>{3, 9, 11, 11}));
  text.SelectWordAt(4);  // inside 中
  EXPECT_EQ(text.SelectedText(), "\xD6\xD0\xCE\xC4");
  text.SelectWordAt(8);  // the two spaces
  EXPECT_EQ(text.SelectedText(), "  ");
  text.SelectWordAt(11);  // after the end: the last word
  EXPECT_EQ(text.SelectedText(), "cd");
}

TEST(EditTextTest, SetSelectionFollowsEmSetSelRules) {
  EditText text;
  text.SetText("0123456789");
  text.SetSelection(7, 2);  // anchor 7, caret 2
  EXPECT_EQ(text.caret(), 2u);
  EXPECT_EQ(text.selection_start(), 2u);
  EXPECT_EQ(text.selection_end(), 7u);
  text.SetSelection(-1, 5);  // deselects, caret stays
  EXPECT_FALSE(text.HasSelection());
  EXPECT_EQ(text.caret(), 2u);
  text.SetSelection(0, -1);
  EXPECT_EQ(text.SelectedText(), "0123456789");
  text.SetSelection(3, 500);
  EXPECT_EQ(text.selection_end(), 10u);
}

TEST(EditTextTest, LimitKeepsWholeCharactersAndOldText) {
  EditText text;
  text.SetLimit(5);
  bool truncated = false;
  EXPECT_TRUE(text.ReplaceSelection("ab\xD6\xD0\xCE\xC4", EditText::Fit::kTruncate, &truncated));
  EXPECT_TRUE(truncated);
  EXPECT_EQ(text.text(), "ab\xD6\xD0");
  EXPECT_FALSE(text.ReplaceSelection("xy", EditText::Fit::kWhole, &truncated));
  EXPECT_TRUE(truncated);
  // Replacing a selection makes room.
  text.SetSelection(0, 2);
  EXPECT_TRUE(text.ReplaceSelection("xyz", EditText::Fit::kWhole));
  EXPECT_EQ(text.text(), "xyz\xD6\xD0");
  // A lower limit keeps what is there.
  text.SetLimit(1);
  EXPECT_EQ(text.text(), "xyz\xD6\xD0");
  text.SetLimit(0);
  EXPECT_EQ(text.limit(), EditText::kMaxLimit);
}

}  // namespace
