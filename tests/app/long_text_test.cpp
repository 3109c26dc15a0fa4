// Texts up to the most a QR code holds (2,953 bytes of UTF-8 at level L) go out and come back
// exactly, however long their percent-encoded form; a longer one ends with an empty picture box
// and the window goes on working.
#include <cstdint>

#include "base/code_page.h"
#include "main_window_fixture.h"
#include "program/control_names.h"

namespace {

// A code point of U+0800..U+FFFF as its three UTF-8 bytes.
void AppendUtf8(std::string& utf8, uint32_t code_point) {
  utf8 += static_cast<char>(0xE0 | (code_point >> 12));
  utf8 += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
  utf8 += static_cast<char>(0x80 | (code_point & 0x3F));
}

// Chinese characters spread over U+4E00..U+9E4F, all of which GBK holds; three bytes each.
std::string ChineseText(int characters) {
  std::string utf8;
  for (int i = 0; i < characters; ++i) AppendUtf8(utf8, 0x4E00 + static_cast<uint32_t>(i) * 21);
  return utf8;
}

// Mostly bytes that percent-encoding triples, with a letter or digit at every tenth place.
std::string SymbolText(size_t bytes) {
  static constexpr char kSymbols[] = " &#%+=?/:;@,!\"'()*<>[]^`{|}$\\";
  static constexpr char kPlain[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (size_t i = 0; i < bytes; ++i) {
    text +=
        i % 10 == 9 ? kPlain[(i / 10) % (sizeof kPlain - 1)] : kSymbols[i % (sizeof kSymbols - 1)];
  }
  return text;
}

using LongTextTest = MainWindowTest;

TEST_F(LongTextTest, TextsAQrCodeHoldsReadBackExactlyAndALongerOneLeavesTheBoxEmpty) {
  // A version-40 symbol is 177 modules and the margin 2 on each side: 543 pixels give 3 each.
  SetWindowTextA(Control(program::names::kWidthBox), "543");
  SetWindowTextA(Control(program::names::kHeightBox), "543");
  const std::string chinese = ChineseText(980);
  ASSERT_EQ(chinese.size(), 2940u);
  struct Case {
    std::string utf8;
    bool fits;
  };
  // In this order: the refused text follows a picture, and a short text follows the refusal.
  const Case cases[] = {
      {chinese, true},
      {SymbolText(2950), true},
      {SymbolText(2954), false},
      {"still working", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8.size());
    const base::Text gbk = base::Utf8ToAnsi(c.utf8);
    ASSERT_EQ(base::AnsiToUtf8(gbk), c.utf8);  // GBK holds every character
    SetWindowTextA(Control(program::names::kTextBox), gbk.c_str());
    Press(program::names::kGenerateButton);
    const base::Bytes picture = Picture();
    if (c.fits) {
      ASSERT_FALSE(picture.empty());
      EXPECT_EQ(DecodeQr(picture, scratch_dir_), c.utf8);
    } else {
      EXPECT_TRUE(picture.empty());
    }
  }
}

}  // namespace
