// In-process checks of chartd_core where the HTTP round trip adds nothing: the UTF-8 validation
// forms.
#include <gtest/gtest.h>

#include <string>

#include "text_encoding.h"

namespace chartd {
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

}  // namespace
}  // namespace chartd
