// In-process checks of chartd_core where the HTTP round trip adds nothing: the capacity table
// against libqrencode itself, and the UTF-8 validation forms.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <string>

#include "qr_symbol.h"
#include "text_encoding.h"

namespace chartd {
namespace {

// Whether libqrencode on its own fits `size` bytes (with the UTF-8 designator) at `level`.
bool LibraryFits(int size, bool eci, QRecLevel level) {
  const std::string bytes(static_cast<size_t>(size), 'a');
  QRinput* input = QRinput_new2(0, level);
  if (eci) QRinput_appendECIheader(input, 26);
  QRinput_append(input, QR_MODE_8, size, reinterpret_cast<const unsigned char*>(bytes.data()));
  QRcode* code = QRcode_encodeInput(input);
  QRinput_free(input);
  QRcode_free(code);
  return code != nullptr;
}

TEST(QrCapacity, MaximumFitsVersion40AndOneMoreIsRefused) {
  for (EcLevel level : {EcLevel::kL, EcLevel::kM, EcLevel::kQ, EcLevel::kH}) {
    for (bool eci : {false, true}) {
      SCOPED_TRACE(std::string(1, EcLevelLetter(level)) + (eci ? " with ECI" : ""));
      const int most = MaxQrBytes(level, eci);
      const std::optional<int> designator = eci ? std::optional<int>(26) : std::nullopt;
      const Result<QrSymbol> full = EncodeQrSymbol(std::string(most, '\xA5'), designator, level);
      ASSERT_TRUE(full) << full.error;
      EXPECT_EQ(full.value->size, 177);  // version 40
      const Result<QrSymbol> over = EncodeQrSymbol(std::string(most + 1, 'a'), designator, level);
      EXPECT_FALSE(over);
      EXPECT_FALSE(LibraryFits(most + 1, eci, static_cast<QRecLevel>(level)));
    }
  }
  EXPECT_EQ(MaxQrBytes(EcLevel::kL, false), 2953);
}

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
