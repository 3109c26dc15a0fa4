// chartd's QR encoder in-process, checked against other encoders and a decoder: every version
// and level reads back exactly, and each text gets the smallest version that holds it, no
// larger than what libqrencode (Debian's qrencode) or ZXing's writer choose.
#include "qr_symbol.h"

#include <gtest/gtest.h>
#include <qrencode.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bilevel_png.h"
#include "chart_image.h"
#include "chartd_process.h"
#include "qr_segments.h"
#include "qr_version_table.h"

namespace chartd {
namespace {

using chartd_test::ExitResult;
using chartd_test::MakeTempDir;
using chartd_test::RunProgram;

// Encodes texts with EncodeQrSymbol and compares the version each one gets with what independent
// encoders choose. The three version helpers reduce another encoder's output to a version number
// and give 0 when it produced nothing, which fails the comparisons because real versions start at
// 1. The first test also writes its symbols as PNG files and hands them to a reader in a single
// run. The second works through single texts, and the third checks the refusal message just past
// the capacity limit.
constexpr EcLevel kLevels[] = {EcLevel::kL, EcLevel::kM, EcLevel::kQ, EcLevel::kH};

std::string WritePng(const QrSymbol& symbol, const std::string& file) {
  // The picture is eight pixels wider than the symbol has modules, four for the quiet zone on
  // either side, so a module is one pixel: a version 1 symbol of 21 modules gives 29 by 29.
  const base::Result<ChartPlacement> placement =
      PlaceChart(symbol, symbol.size + 8, symbol.size + 8, 4);
  std::ofstream(file, std::ios::binary) << EncodeBilevelPng(DrawChart(symbol, *placement.value));
  return file;
}

// The version libqrencode picks for the same segments as chartd's plan (no ECI designator:
// libqrencode over-counts it by two bytes, which is the fault chartd avoids).
int LibqrencodeVersion(const QrPlan& plan, EcLevel level) {
  // Indexed by QrMode's numeric value, so the order here has to follow that enum; the cast of the
  // level below relies in the same way on EcLevel and QRecLevel sharing the order L, M, Q, H.
  static constexpr QRencodeMode kModes[] = {QR_MODE_NUM, QR_MODE_AN, QR_MODE_8, QR_MODE_KANJI};
  // Version 0 lets libqrencode choose the smallest version that holds the appended segments.
  QRinput* input = QRinput_new2(0, static_cast<QRecLevel>(level));
  for (const QrSegment& segment : plan.segments) {
    QRinput_append(input, kModes[static_cast<int>(segment.mode)],
                   static_cast<int>(segment.bytes.size()),
                   reinterpret_cast<const unsigned char*>(segment.bytes.data()));
  }
  QRcode* code = QRcode_encodeInput(input);
  const int version = code != nullptr ? code->version : 0;
  QRcode_free(code);
  QRinput_free(input);
  return version;
}

// Modules per side of what the qrencode command makes of the same bytes (-k: Shift_JIS Kanji).
int QrencodeCommandVersion(const std::string& bytes, EcLevel level, bool kanji) {
  const std::string file = MakeTempDir() + "/text";
  // The text goes through a file so that Shift_JIS and Latin-1 bytes reach the command unchanged.
  std::ofstream(file, std::ios::binary) << bytes;
  std::vector<std::string> args = {QRENCODE_EXE, "-l", std::string(1, EcLevelLetter(level)),
                                   "-m",         "0",  "-t",
                                   "ASCII",      "-r", file,
                                   "-o",         "-"};
  if (kanji) args.push_back("-k");
  const ExitResult result = RunProgram(args);
  const long lines = std::count(result.out.begin(), result.out.end(), '\n');
  // With a margin of 0 the ASCII picture has one line per module row, and a symbol has 17 + 4 ×
  // version rows: 21 lines give version 1, 25 give version 2.
  return lines == 0 ? 0 : static_cast<int>(lines - 17) / 4;
}

// The version ZXing's writer picks, from its picture at one pixel per module.
int ZxingWriterVersion(const std::string& utf8, const char* charset, EcLevel level) {
  // The writer takes error correction as a number; these stand for L, M, Q and H in EcLevel's
  // order.
  static constexpr const char* kEcc[] = {"1", "4", "6", "8"};
  const std::string file = MakeTempDir() + "/zxing.png";
  RunProgram({ZXING_WRITER_EXE, "-size", "1x1", "-margin", "0", "-encoding", charset, "-ecc",
              kEcc[static_cast<int>(level)], "QRCode", utf8, file});
  std::ifstream in(file, std::ios::binary);
  std::string header(24, '\0');
  in.read(header.data(), 24);
  // A PNG stores its width big-endian in bytes 16 to 19, and the low two bytes are enough here: a
  // width of 25 gives (25 - 17) / 4 = 2. A missing or short file leaves the stream failed, so the
  // result is 0.
  const int width = static_cast<uint8_t>(header[18]) << 8 | static_cast<uint8_t>(header[19]);
  return in ? (width - 17) / 4 : 0;
}

TEST(QrSymbol, EveryVersionAtEveryLevelReadsBackExactly) {
  const std::string dir = MakeTempDir();
  std::vector<std::string> args = {ZXING_READER_EXE, "-1", "-ispure", "-format", "QRCode"};
  std::ostringstream expected;
  for (EcLevel level : kLevels) {
    for (int version = kMinVersion; version <= kMaxVersion; ++version) {
      // The most lower-case letters (8-bit mode) that fit: the last data codeword is used.
      const int count_bits = CountBits(QrMode::kByte, version);
      // Takes the 4-bit mode indicator and the count field off the capacity. Version 1 at L has 19
      // codewords: (152 - 4 - 8) / 8 = 17 letters. That is more than the version below can hold,
      // so the encoder has to arrive at exactly this version.
      const int length = (DataCodewords(version, level) * 8 - 4 - count_bits) / 8;
      std::string text;
      // As 7 and 26 share no factor, the letters run through the whole alphabet before repeating,
      // and the version shifts the starting point: version 1 begins "bip".
      for (int i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + version) % 26);
      const base::Result<QrSymbol> symbol = EncodeQrSymbol(text, TextEncoding::kUtf8, level);
      ASSERT_TRUE(symbol) << symbol.error;
      ASSERT_EQ(symbol.value->Version(), version) << EcLevelLetter(level);
      std::string name(1, EcLevelLetter(level));
      name += std::to_string(version);  // not a + chain: GCC 12's -Wrestrict false positive
      args.push_back(WritePng(*symbol.value, dir + "/" + name + ".png"));
      // Expected lines are added in the same order as the file arguments, since the reader's
      // output is compared as one string.
      expected << args.back() << " QRCode \"" << text << "\"\n";
      // libqrencode puts the same letters into the same version.
      const QrPlan plan = PlanSegments(text, TextEncoding::kUtf8, version);
      EXPECT_EQ(LibqrencodeVersion(plan, level), version) << name;
    }
  }
  EXPECT_EQ(RunProgram(args, 120).out, expected.str());
}

TEST(QrSymbol, EachTextGetsTheSmallestVersion) {
  struct Case {
    const char* what;
    TextEncoding encoding;
    EcLevel level;
    std::string text;  // in `encoding`
    int version;       // the smallest that holds it
    bool eci;
  };
  const std::string digits(7089, '7');
  const std::string alnum(4296, 'Q');
  // The first three rows straddle version 1 at L, which holds 152 bits. A designator costs 12 bits
  // and the byte segment's header another 12, so 15 bytes take 144 bits, 16 take exactly 152 and
  // 17 take 160. The 7089 digits fill version 40 at L to the last bit: 4 + 14 + 2363 × 10 = 23648
  // = 2956 × 8. In the Latin-1 row the final "e" is written \x65 because a plain e would be read
  // as part of the hex escape before it.
  const Case cases[] = {
      {"15 bytes of UTF-8 and a designator", TextEncoding::kUtf8, EcLevel::kL, "你好，世界", 1,
       true},
      {"16 bytes fill version 1 exactly", TextEncoding::kUtf8, EcLevel::kL, "你好，世界a", 1, true},
      {"17 bytes do not", TextEncoding::kUtf8, EcLevel::kL, "你好，世界ab", 2, true},
      {"7089 digits", TextEncoding::kUtf8, EcLevel::kL, digits, 40, false},
      {"4296 alphanumerics", TextEncoding::kUtf8, EcLevel::kL, alnum, 40, false},
      {"digits at H", TextEncoding::kUtf8, EcLevel::kH, digits.substr(0, 3057), 40, false},
      {"an upper-case address", TextEncoding::kUtf8, EcLevel::kM,
       "HTTPS://EXAMPLE.COM/ORDER/20240117/000123456789", 3, false},
      {"a Wi-Fi code", TextEncoding::kUtf8, EcLevel::kL,
       "WIFI:T:WPA;S:Home Net 5G;P:correct horse battery staple;;", 4, false},
      {"digits inside text", TextEncoding::kUtf8, EcLevel::kQ,
       "Order 12345678901234567890123456789012345 shipped", 3, false},
      {"Latin-1 bytes need no designator", TextEncoding::kIso8859_1, EcLevel::kL,
       "caf\xE9 cr\xE8me br\xFBl\xE9\x65", 1, false},
      {"Kanji mode", TextEncoding::kShiftJis, EcLevel::kL,
       "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67", 1, false},
      {"Kanji beside digits", TextEncoding::kShiftJis, EcLevel::kM,
       "\x93\x8C\x8B\x9E\x93\x73\x8D\x60\x8B\xE6\x31\x2D\x32\x2D\x33\x34\x35\x36\x37\x38\x39\x30",
       2, false},
      {"half-width katakana need 8-bit and a designator", TextEncoding::kShiftJis, EcLevel::kL,
       "\xB6\xC0\xB6\xC5", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const base::Result<QrSymbol> symbol = EncodeQrSymbol(c.text, c.encoding, c.level);
    ASSERT_TRUE(symbol) << symbol.error;
    EXPECT_EQ(symbol.value->Version(), c.version);
    // Count fields widen with the version, so the plan is made for the version expected.
    const QrPlan plan = PlanSegments(c.text, c.encoding, c.version);
    EXPECT_EQ(plan.eci.has_value(), c.eci);
    // Neither libqrencode helper passes a designator, so texts that need one would compare unequal
    // sizes: the 17-byte row takes 148 bits without it and fits version 1, but needs version 2
    // with it.
    if (!c.eci) {
      EXPECT_EQ(LibqrencodeVersion(plan, c.level), c.version);
      // The command splits the text into segments by itself and may do so less tightly, hence at
      // most rather than equal.
      EXPECT_LE(c.version,
                QrencodeCommandVersion(c.text, c.level, c.encoding == TextEncoding::kShiftJis));
    }
    if (c.encoding == TextEncoding::kUtf8) {
      EXPECT_LE(c.version, ZxingWriterVersion(c.text, "UTF-8", c.level));
    }
    // One version less cannot hold the plan's bits.
    if (c.version > 1) {
      // The plan uses the count widths of c.version. They are the same one version lower, except
      // where they grow, at versions 10 and 27; a row with either of those versions would need its
      // bits counted again for the smaller one.
      EXPECT_GT(plan.bits, DataCodewords(c.version - 1, c.level) * 8L);
    }
  }
}

TEST(QrSymbol, TextsBeyondVersion40AreRefusedWithTheirSize) {
  struct Case {
    std::string text;
    EcLevel level;
    std::string reason;
  };
  // Each text is one character past the limit. 7090 digits take 18 + 23630 + 4 = 23652 bits and
  // 2954 letters take 20 + 23632, the same sum; rounded up, both are 2957 bytes. At H, 1274
  // letters take 10212 bits, or 1277 bytes.
  const Case cases[] = {
      {std::string(7090, '1'), EcLevel::kL,
       "chl: text is too long for a QR code at level L (it needs 2957 bytes of data; version 40 "
       "holds 2956)"},
      {std::string(2954, 'a'), EcLevel::kL,
       "chl: text is too long for a QR code at level L (it needs 2957 bytes of data; version 40 "
       "holds 2956)"},
      {std::string(1274, 'a'), EcLevel::kH,
       "chl: text is too long for a QR code at level H (it needs 1277 bytes of data; version 40 "
       "holds 1276)"},
  };
  for (const Case& c : cases) {
    const base::Result<QrSymbol> symbol = EncodeQrSymbol(c.text, TextEncoding::kUtf8, c.level);
    EXPECT_FALSE(symbol);
    EXPECT_EQ(symbol.error, c.reason);
  }
}

}  // namespace
}  // namespace chartd
