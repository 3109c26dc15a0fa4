// The shared text tools at their edges: malformed UTF-8, lone surrogates, blanks, and percent
// escapes that are cut short or carry a "+".
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/code_page.h"
#include "base/percent_coding.h"
#include "base/text_trim.h"
#include "base/unicode.h"

namespace base {
namespace {

TEST(Utf8Validation, RejectsEveryMalformedForm) {
  const std::string good[] = {"",
                              "abc",
                              "\xC2\xA9",
                              "\xE4\xB8\xAD",
                              "\xF0\x9F\x98\x80",
                              "\xF4\x8F\xBF\xBF",
                              "\xEF\xBF\xBF"};
  const std::string bad[] = {
      "\x80",              // continuation byte alone
      "\xC0\xAF",          // overlong "/"
      "\xC1\xBF",          // overlong
      "\xE0\x80\xAF",      // overlong three-byte form
      "\xED\xA0\x80",      // UTF-16 surrogate
      "\xF0\x80\x80\xAF",  // overlong four-byte form
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80\x80\x80",  // invalid lead byte
      "\xE4\xB8",          // cut short
      "a\xC3",             // cut short at the end
      "\xC3\x28",          // bad continuation
  };
  for (const std::string& text : good) EXPECT_TRUE(IsValidUtf8(text)) << text;
  for (const std::string& text : bad)
    EXPECT_FALSE(IsValidUtf8(text)) << testing::PrintToString(text);
}

// UTF-8 and UTF-16 meet at the surrogate pairs: a pair is one four-byte character both ways,
// and a lone half becomes U+FFFD rather than an invalid sequence.
TEST(Utf16AndUtf8, PairsTravelWholeAndLoneHalvesAreReplaced) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {u"a\U0001F600b",
       "a\xF0\x9F\x98\x80"
       "b"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string{u'x', char16_t{0xD83D}}, "x\xEF\xBF\xBD"},
      {std::u16string{char16_t{0xDE00}, u'y'}, "\xEF\xBF\xBDy"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  EXPECT_EQ(Utf8ToUtf16("a\xF0\x9F\x98\x80"), u"a\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80z"), u"\uFFFD\uFFFD\uFFFDz");
}

TEST(Trim, RemovesOnlyTheNamedBlanksAtEitherEnd) {
  EXPECT_EQ(Trim(" \tgzip, br \t"), "gzip, br");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim("a \r"), "a \r");  // a header value keeps a carriage return it was sent
  EXPECT_EQ(Trim("a = b\r", " \t\r"), "a = b");
}

TEST(FormDecode, ReadsEscapesAndPlusAndRefusesCutEscapes) {
  struct Case {
    const char* encoded;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"a+b%2Bc", "a b+c"},          {"%e4%BA%8c", "\xE4\xBA\x8C"}, {"100%25", "100%"},
      {"%00", std::string(1, '\0')}, {"50%", std::nullopt},         {"%4", std::nullopt},
      {"%G1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FormDecode(c.encoded), c.decoded) << c.encoded;
  EXPECT_EQ(FormDecode(PercentEncode("a+b c/二")), "a+b c/二");
}

}  // namespace
}  // namespace base
