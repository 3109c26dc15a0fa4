// The width and height boxes: lenient reading of numbers, and writing them back.
#include "qr/text_to_integer.h"

#include <gtest/gtest.h>

namespace qr {
namespace {

struct NumberCase {
  const char* text;
  int32_t value;
};

TEST(TextToInteger, ReadsTypedNumbers) {
  const NumberCase cases[] = {
      {"150", 150},
      {"\xA3\xB1\xA3\xB5\xA3\xB0", 150},  // full-width 1 5 0
      {"\xA3\xAD\xA3\xB2", -2},           // full-width minus and 2
      {" 150px", 150},
      {"\t\r\n\v\f42", 42},
      {"\xA1\xA1"
       "150",
       150},  // full-width space is white space
      {"150.9", 150},
      {"+7", 7},
      {"-20", -20},
      {"--5", 0},
      {"+-5", 0},
      {"px150", 0},
      {"", 0},
      {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},
      {"-2147483648", INT32_MIN},
      {"4294967446", 150},  // 2^32 + 150
      {"99999999999999999999", 1661992959},
      {"15\xA1\xAB"
       "0",
       15},  // full-width tilde ends the digits
      {"1\xB6\xFE"
       "5",
       1},                  // a Chinese character ends the digits
      {"15\xA3", 15},       // a lone lead byte at the end is dropped
      {"\xA3\xB1\xA3", 1},  // also after a full-width digit
      {"\xA3\x35"
       "0",
       0},  // 0xA3 0x35 is one double-byte character, not "5"
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(TextToInteger(c.text), c.value) << "text: " << c.text;
  }
}

TEST(TextToInteger, FullWidthStarAndTildeFoldToAscii) {
  // Folded signs are not digits: they end the number just as their ASCII forms would.
  EXPECT_EQ(TextToInteger("\xA1\xEE"
                          "5"),
            0);
  EXPECT_EQ(TextToInteger("\xA1\xA1\xA1\xA1+\xA3\xB3"), 3);
}

TEST(IntegerToText, WritesPlainDecimal) {
  EXPECT_EQ(IntegerToText(0), "0");
  EXPECT_EQ(IntegerToText(150), "150");
  EXPECT_EQ(IntegerToText(-20), "-20");
  EXPECT_EQ(IntegerToText(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntegerToText(INT32_MAX), "2147483647");
}

}  // namespace
}  // namespace qr
