// chartd's answers over HTTPS: the real executable on a free loopback port, verified against a
// test certificate authority, its PNG pictures decoded with ZXingReader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "chart_picture.h"
#include "chartd_process.h"
#include "chartd_suite.h"
#include "https_client.h"
#include "tls_client.h"

namespace chartd_test {
namespace {

using ChartAnswers = ChartdSuite;

// The program's own request: 150x150, UTF-8, level L with a margin of 2.
std::string ProgramQuery(const std::string& encoded_text) {
  // The text is appended as it stands, so callers must have percent-encoded it already, while the
  // "|" in chld stays raw. A stray "&" in the text would end chl early.
  return "cht=qr&chs=150x150&choe=UTF-8&chld=L|2&chl=" + encoded_text;
}

// Each text makes a round trip: escaped into the query, drawn as a PNG, then read back by the
// decoder and compared byte for byte. Comparing the decoded bytes rather than the picture leaves
// the choice of QR version and mask open.
TEST_F(ChartAnswers, ProgramRequestDecodesToTheExactBytes) {
  struct Case {
    std::string encoded;   // as it goes into the query
    std::string expected;  // the bytes the code must hold
  };
  const Case cases[] = {
      {"Hello", "Hello"},
      // The program sends spaces as %20 and "+" as %2B; & # % = escaped.
      {"a%20b%26c%23d%25e%2Bf%3Dg", "a b&c#d%e+f=g"},
      {PercentEncode("https://example.com/search?q=x&lang=zh#top"),
       "https://example.com/search?q=x&lang=zh#top"},
      {PercentEncode("二维码生成器 QR 测试"), "二维码生成器 QR 测试"},
      {PercentEncode("MiXeD CaSe 123"), "MiXeD CaSe 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const HttpReply reply = Chart(ProgramQuery(c.encoded));
    // Stopping here keeps a refusal's plain text from being handed to the PNG reader, and the body
    // printed with the failure gives the reason.
    ASSERT_EQ(reply.status, 200) << reply.error << reply.body;
    EXPECT_EQ(reply.Header("content-type"), "image/png");
    EXPECT_EQ(reply.Header("cache-control"), "public, max-age=31536000, immutable");
    const Picture picture = ReadPng(reply.body);
    EXPECT_EQ(picture.width, 150);
    EXPECT_EQ(picture.height, 150);
    const Decoded decoded = DecodeQr(reply.body);
    // Without this check a picture that cannot be decoded would show up below only as empty bytes,
    // which looks like wrong content.
    ASSERT_TRUE(decoded.found);
    EXPECT_EQ(decoded.bytes, c.expected);
  }
}

// The desktop program speaks HTTP/1.0, sends "|" unescaped and may send UTF-8 bytes raw.
TEST_F(ChartAnswers, Http10WithUnescapedBytesIsServed) {
  // Has to come before the request, since it sets the protocol version that the client speaks.
  client_->set_http10(true);
  const HttpReply reply =
      Chart("cht=qr&chs=150x150&choe=UTF-8&chld=L|2&chl=\xE4\xB8\xAD\xE6\x96\x87");
  ASSERT_EQ(reply.status, 200) << reply.error << reply.body;
  EXPECT_EQ(DecodeQr(reply.body).bytes, "中文");
}

// The text always travels as UTF-8, and choe only selects the bytes stored in the code. For
// example "é" is sent as %C3%A9, and under ISO-8859-1 it must come back as the single byte E9.
TEST_F(ChartAnswers, EncodingsGiveTheirBytesAndEciDesignators) {
  struct Case {
    std::string choe;
    std::string text;      // UTF-8, as sent
    std::string expected;  // bytes in the code
    bool eci;
  };
  // UTF-8 text carries a designator only when it goes beyond ASCII, which is why the first two
  // rows differ in eci. The lower-case "shift_jis" row requires that spelling to be accepted as
  // well.
  const Case cases[] = {
      {"UTF-8", "中文", "\xE4\xB8\xAD\xE6\x96\x87", true},
      {"UTF-8", "plain ascii", "plain ascii", false},
      {"ISO-8859-1", "café ñ", "caf\xE9 \xF1", false},
      // Kanji mode says Shift_JIS by itself; 8-bit half-width katakana need the designator.
      {"Shift_JIS", "日本語", "\x93\xFA\x96\x7B\x8C\xEA", false},
      {"Shift_JIS", "ｶﾅ漢字", "\xB6\xC5\x8A\xBF\x8E\x9A", true},
      {"shift_jis", "abc", "abc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choe + " " + c.text);
    const HttpReply reply =
        Chart("cht=qr&chs=200x200&choe=" + c.choe + "&chl=" + PercentEncode(c.text));
    ASSERT_EQ(reply.status, 200) << reply.body;
    const Decoded decoded = DecodeQr(reply.body);
    ASSERT_TRUE(decoded.found);
    EXPECT_EQ(decoded.bytes, c.expected);
    // Checked apart from the bytes, because the same bytes can be stored with or without a
    // designator and only the decoder's HasECI line tells the two apart.
    EXPECT_EQ(decoded.has_eci, c.eci);
  }
}

TEST_F(ChartAnswers, LargestSizesAndLongestTextDecode) {
  struct Case {
    std::string chs;
    std::string chld;
    size_t length;  // bytes of text
    int width, height;
  };
  // A version 40 code has 177 modules. With a margin of 2 it needs 181, and 547 / 181 gives 3
  // pixels each; with the default margin of 4 it needs 185, and 547 / 185 gives only 2. The last
  // two rows are exactly 300000 pixels, the largest area that is not refused.
  const Case cases[] = {
      {"547x548", "L|2", 2953, 547, 548},  // most pixels, most bytes: version 40, 3 px/module
      {"547x548", "L", 2953, 547, 548},    // the same at the default margin: 2 px/module
      {"1000x300", "L|0", 100, 1000, 300},
      {"300x1000", "H|20", 50, 300, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chs);
    std::string text;
    // Cycles through the 90 characters from "!" to "z": i = 89 gives "z" and i = 90 starts again.
    // The run includes "%", "&" and "+", so the text must be percent-encoded before it goes into
    // the query.
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('!' + i % 90);
    const HttpReply reply =
        Chart("cht=qr&chs=" + c.chs + "&chld=" + c.chld + "&chl=" + PercentEncode(text));
    ASSERT_EQ(reply.status, 200) << reply.body;
    const Picture picture = ReadPng(reply.body);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(DecodeQr(reply.body).bytes, text);
  }
  // The most UTF-8 that fits with its ECI designator: 984 Chinese characters, 2952 bytes.
  std::string chinese;
  // Each character is 3 bytes, so 984 make 2952. The designator takes 12 bits and the mode and
  // length fields 20, together 4 bytes, which fills the 2956 data bytes of version 40 at level L
  // exactly.
  for (int i = 0; i < 984; ++i) chinese += "码";
  const HttpReply reply = Chart("cht=qr&chs=547x548&chld=L|2&chl=" + PercentEncode(chinese));
  ASSERT_EQ(reply.status, 200) << reply.body;
  const Decoded decoded = DecodeQr(reply.body);
  EXPECT_EQ(decoded.bytes, chinese);
  EXPECT_TRUE(decoded.has_eci);
  // The most digits and alphanumerics at level L: 7,089 and 4,296, version 40 either way.
  std::string digits, alphanumerics;
  // As 7 and 10 share no factor, the digits run 0, 7, 4, 1, 8 and so on through all ten before
  // repeating.
  for (int i = 0; i < 7089; ++i) digits += static_cast<char>('0' + i * 7 % 10);
  // The same stepping over the 45 characters of QR alphanumeric mode: 7 and 45 share no factor, so
  // every one of them is used, starting 0, 7, E.
  for (int i = 0; i < 4296; ++i)
    alphanumerics += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"[i * 7 % 45];
  for (const std::string& text : {digits, alphanumerics}) {
    const HttpReply most = Chart("cht=qr&chs=547x548&chld=L|2&chl=" + PercentEncode(text));
    ASSERT_EQ(most.status, 200) << most.body;
    EXPECT_EQ(DecodeQr(most.body).bytes, text);
    // "0" belongs to both character sets, so the extra character leaves the mode unchanged and the
    // length alone causes the refusal.
    const HttpReply over = Chart("cht=qr&chs=547x548&chld=L|2&chl=" + PercentEncode(text + "0"));
    EXPECT_EQ(over.status, 400);
  }
}

// Non-square and odd sizes: exactly W x H, white, 1-bit, the code a square of whole-pixel modules
// as large as fits with its margin, centred (to within one pixel when the slack is odd).
TEST_F(ChartAnswers, CodeIsCentredAtTheLargestWholeModuleSize) {
  struct Case {
    std::string chs;
    int margin;
  };
  // The module sizes come out as 5, 5, 6, 4, 1 and 1 pixels. 29x29 is the smallest picture that
  // holds 21 modules with a margin of 4, and 57x100 falls one pixel short of 2 pixels per module
  // (58). 151x150 leaves an odd slack of one pixel across.
  const Case cases[] = {{"300x150", 4}, {"150x300", 4}, {"151x150", 2},
                        {"400x87", 0},  {"29x29", 4},   {"57x100", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chs);
    // "QR" at level L is a version 1 code: 21 modules, finder patterns in three corners.
    const HttpReply reply =
        Chart("cht=qr&chs=" + c.chs + "&chld=L|" + std::to_string(c.margin) + "&chl=QR");
    ASSERT_EQ(reply.status, 200) << reply.body;
    const Picture picture = ReadPng(reply.body);
    ASSERT_GT(picture.width, 0);
    EXPECT_EQ(c.chs, std::to_string(picture.width) + "x" + std::to_string(picture.height));
    EXPECT_EQ(picture.bit_depth, 1);
    // In a PNG header colour type 0 is greyscale and 3 is a palette; either can hold a black and
    // white picture at one bit per pixel.
    EXPECT_TRUE(picture.color_type == 0 || picture.color_type == 3);
    // Integer division rounds down to whole pixels, and the shorter side decides. For 300x150 with
    // a margin of 4 it is 150 / 29 = 5.
    const int module = std::min(picture.width, picture.height) / (21 + 2 * c.margin);
    // Finder patterns in three corners touch all four edges of the code, so the box of dark pixels
    // is the full 21 modules each way. Its right and bottom are one past the last dark pixel, so
    // width minus right is the white space on that side.
    const Box box = DarkBox(picture);
    EXPECT_EQ(box.width(), 21 * module);
    EXPECT_EQ(box.height(), 21 * module);
    // The code with both its margins. For 151x150 with a margin of 2 that is 25 * 6 = 150 pixels,
    // so the white space left and right of the dark box adds up to 25 and can only be split 12 and
    // 13.
    const int side = (21 + 2 * c.margin) * module;
    // The code plus margin sits centred; the dark box starts margin modules inside it.
    EXPECT_LE(std::abs(box.left - (picture.width - box.right)), 1);
    EXPECT_LE(std::abs(box.top - (picture.height - box.bottom)), 1);
    // Being centred does not prove that the margin was kept, so the white space is also measured
    // against margin times module.
    EXPECT_GE(box.left, c.margin * module);
    EXPECT_GE(box.top, c.margin * module);
    EXPECT_LE(box.left + 21 * module + c.margin * module, picture.width);
    EXPECT_LE(side, std::min(picture.width, picture.height));
    // The finder pattern's top-left module is dark, the one inside its white ring is light.
    EXPECT_TRUE(picture.Dark(box.left, box.top));
    EXPECT_FALSE(picture.Dark(box.left + module, box.top + module));
    EXPECT_EQ(DecodeQr(reply.body).bytes, "QR");
  }
}

// Status, content type and the complete body are compared, so a changed word in a reason fails
// here. An empty query lacks every key yet expects only the cht reason: a refusal gives one
// reason, whereas chof=validate lists them.
TEST_F(ChartAnswers, EveryRefusalNamesTheKeyAndTheReason) {
  // Completes a query with a valid size and text, so that the key written before it is the only
  // fault.
  const std::string ok_rest = "&chs=150x150&chl=a";
  // The mode and length fields take 20 bits, so 2954 bytes need 23652 bits, which rounds up to
  // 2957 bytes against the 2956 available. One byte less still fits.
  const std::string too_long_l(2954, 'a');
  // The same sum at level H: 20 + 1274 * 8 = 10212 bits, rounded up to 1277 bytes, one more than
  // version 40 holds.
  const std::string too_long_h(1274, 'a');
  struct Case {
    std::string query;
    int status;
    std::string reason;
  };
  // Covers sizes that are not two plain digit runs joined by a lower-case "x", so a sign, a
  // decimal point or a capital "X" ends up here and not in the range reason.
  const std::string kChsForm = "chs: must be WIDTHxHEIGHT in whole pixels, for example 150x150";
  // Meant for well-formed numbers outside the limits. The twenty-digit height in the table is too
  // large for 64 bits and must still be reported as out of range, not wrap round to some
  // acceptable value.
  const std::string kChsRange = "chs: width and height must each be from 1 to 1000 pixels";
  const std::string kChoe = "choe: unsupported encoding; use UTF-8, ISO-8859-1 or Shift_JIS";
  const std::string kChldForm =
      "chld: must be a level L, M, Q or H, optionally followed by |margin";
  // Applies once a valid level and a "|" have been read, so "L|-1" and a bar with nothing after it
  // get this reason, while "LM" gets the form reason.
  const std::string kChldMargin = "chld: margin must be a whole number of modules from 0 to 20";
  const std::string kChlEmpty = "chl: missing or empty; give the text to encode";
  const std::string kChlEscape = "chl: bad percent-escape (use %XX, two hex digits)";
  const std::string kChtMissing = "cht: missing; it must be qr";
  const std::string kChtOther = "cht: unsupported chart type; only qr";
  // Distinct from a bad escape: %C3%28 consists of two correct escapes, but the bytes they give
  // are not valid UTF-8.
  const std::string kChlUtf8 = "chl: text is not valid UTF-8";
  // Some rows pass one limit and fail the next. 1000x301 has both sides in range but too many
  // pixels. 28x28 is one short of 21 + 2 * 4 = 29 modules. The 2951 letters plus "é" are 2953
  // bytes, which would fit as ASCII, but the designator's 12 bits raise the need to 2957.
  const Case cases[] = {
      {"", 400, kChtMissing},
      {"chs=150x150&chl=a", 400, kChtMissing},
      {"cht=bar" + ok_rest, 400, kChtOther},
      {"cht=QR" + ok_rest, 400, kChtOther},
      {"cht=qr&chl=a", 400, "chs: missing; give WIDTHxHEIGHT, e.g. 150x150"},
      {"cht=qr&chs=150&chl=a", 400, kChsForm},
      {"cht=qr&chs=150x&chl=a", 400, kChsForm},
      {"cht=qr&chs=-20x150&chl=a", 400, kChsForm},
      {"cht=qr&chs=1.5x150&chl=a", 400, kChsForm},
      {"cht=qr&chs=150X150&chl=a", 400, kChsForm},
      {"cht=qr&chs=0x150&chl=a", 400, kChsRange},
      {"cht=qr&chs=1001x100&chl=a", 400, kChsRange},
      {"cht=qr&chs=100x99999999999999999999&chl=a", 400, kChsRange},
      {"cht=qr&chs=600x600&chl=a", 400,
       "chs: 600x600 is 360000 pixels; at most 300000 are allowed"},
      {"cht=qr&chs=1000x301&chl=a", 400,
       "chs: 1000x301 is 301000 pixels; at most 300000 are allowed"},
      {"cht=qr&chs=28x28&chl=a", 400,
       "chs: 28x28 is too small for this code: 21 modules and a margin of 4 need at least 29 "
       "pixels on the shorter side"},
      {"cht=qr&chs=1000x1&chld=L|0&chl=a", 400,
       "chs: 1000x1 is too small for this code: 21 modules and a margin of 0 need at least 21 "
       "pixels on the shorter side"},
      {"cht=qr&choe=UTF-16" + ok_rest, 400, kChoe},
      {"cht=qr&choe=" + ok_rest, 400, kChoe},
      {"cht=qr&chld=X" + ok_rest, 400, kChldForm},
      {"cht=qr&chld=l" + ok_rest, 400, kChldForm},
      {"cht=qr&chld=LM" + ok_rest, 400, kChldForm},
      {"cht=qr&chld=L|21" + ok_rest, 400, kChldMargin},
      {"cht=qr&chld=L|-1" + ok_rest, 400, kChldMargin},
      {"cht=qr&chld=L%7C" + ok_rest, 400, kChldMargin},
      {"cht=qr&chs=150x150", 400, kChlEmpty},
      {"cht=qr&chs=150x150&chl=", 400, kChlEmpty},
      {"cht=qr&chs=150x150&chl=100%", 400, kChlEscape},
      {"cht=qr&chs=150x150&chl=%G1", 400, kChlEscape},
      {"cht=qr&chs=150x150&chl=%C3%28", 400, kChlUtf8},
      {"cht=qr&chs=150x150&chl=%C0%AF", 400, kChlUtf8},
      {"cht=qr&chs=150x150&choe=ISO-8859-1&chl=%E4%B8%AD", 400,
       "chl: text has a character that ISO-8859-1 cannot represent"},
      {"cht=qr&chs=150x150&choe=Shift_JIS&chl=%F0%9F%98%80", 400,
       "chl: text has a character that Shift_JIS cannot represent"},
      {"cht=qr&chs=547x547&chl=" + too_long_l, 400,
       "chl: text is too long for a QR code at level L (it needs 2957 bytes of data; version 40 "
       "holds 2956)"},
      {"cht=qr&chs=547x547&chld=H&chl=" + too_long_h, 400,
       "chl: text is too long for a QR code at level H (it needs 1277 bytes of data; version 40 "
       "holds 1276)"},
      {"cht=qr&chs=547x547&chl=" + std::string(2951, 'a') + "%C3%A9", 400,
       "chl: text is too long for a QR code at level L (it needs 2957 bytes of data; version 40 "
       "holds 2956)"},
      {"cht=qr&chs=150x150&chl=a&chl=b", 400, "chl: given more than once"},
      {"cht=qr&cht=qr&chs=150x150&chl=a", 400, "cht: given more than once"},
      {"cht=qr&%ZZ=1" + ok_rest, 400,
       "query: a key has a bad percent-escape (use %XX, two hex digits)"},
      {"cht=qr&chs=150x150&chl=" + std::string(20500, 'a'), 414, "query: longer than 20480 bytes"},
      {"cht=qr&chs=150x150&chl=a&chof=jpeg", 400,
       "chof: unknown output format; use png, svg, gif or validate"},
      {"cht=qr&chs=150x150&chl=a&chof=..png", 400,
       "chof: unknown output format; use png, svg, gif or validate"},
  };
  for (const Case& c : cases) {
    // Cut to 80 characters so that the queries with thousands of letters do not flood a failure
    // message.
    SCOPED_TRACE(c.query.substr(0, 80));
    const HttpReply reply = Chart(c.query);
    EXPECT_EQ(reply.status, c.status) << reply.error;
    EXPECT_EQ(reply.Header("content-type"), "text/plain; charset=utf-8");
    // The table holds the reasons without the line end that the service adds to each.
    EXPECT_EQ(reply.body, c.reason + "\n");
  }
}

// SVG and GIF draw the PNG's picture: SVG rendered by rsvg-convert gives the PNG's pixels
// exactly, and each decodes to the text.
TEST_F(ChartAnswers, OutputFormatsDrawTheSameCode) {
  // Names no chof, so the reference picture also shows that PNG is the default format.
  const std::string query = "cht=qr&chs=230x170&chld=M|3&chl=" + PercentEncode("Größe 42 ✓");
  const HttpReply png = Chart(query);
  ASSERT_EQ(png.status, 200) << png.body;
  const Picture expected = ReadPng(png.body);
  struct Case {
    std::string chof;
    std::string content_type;
  };
  // The rows ask for a leading dot to be accepted and, with ".GIF", for capitals as well.
  const Case cases[] = {{"png", "image/png"},      {".png", "image/png"}, {"svg", "image/svg+xml"},
                        {".svg", "image/svg+xml"}, {"gif", "image/gif"},  {".GIF", "image/gif"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chof);
    const HttpReply reply = Chart(query + "&chof=" + c.chof);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.Header("content-type"), c.content_type);
    // A copy, because for SVG it is replaced by the rendered PNG before decoding. PNG and GIF
    // answers go to the decoder as they came.
    std::string picture = reply.body;
    if (c.content_type == "image/svg+xml") {
      const std::string dir = MakeTempDir();
      // The temporary stream is destroyed at the end of this statement, which flushes and closes
      // the file before the renderer opens it.
      std::ofstream(dir + "/chart.svg", std::ios::binary) << reply.body;
      const ExitResult rendered =
          RunProgram({RSVG_CONVERT_EXE, dir + "/chart.svg", "-o", dir + "/chart.png"});
      ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
      std::ifstream in(dir + "/chart.png", std::ios::binary);
      picture.assign(std::istreambuf_iterator<char>(in), {});
      const Picture rendered_picture = ReadPng(picture);
      EXPECT_EQ(rendered_picture.width, expected.width);
      EXPECT_EQ(rendered_picture.height, expected.height);
      // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not two lists
      // of 39100 pixels.
      EXPECT_TRUE(rendered_picture.gray == expected.gray) << "the SVG differs from the PNG";
    }
    if (c.content_type == "image/gif") {
      // The size fields below are read from bytes 6 to 9, so a shorter answer has to stop the test
      // here.
      ASSERT_GE(picture.size(), 10u);
      EXPECT_EQ(picture.substr(0, 3), "GIF");
      // A GIF stores its width and then its height as 16-bit numbers, low byte first, after the
      // six-byte signature. The casts matter: 230 is 0xE6, which would be negative as a signed
      // char and spoil the combined value.
      EXPECT_EQ(static_cast<uint8_t>(picture[6]) | static_cast<uint8_t>(picture[7]) << 8, 230);
      EXPECT_EQ(static_cast<uint8_t>(picture[8]) | static_cast<uint8_t>(picture[9]) << 8, 170);
    }
    EXPECT_EQ(DecodeQr(picture).bytes, "Größe 42 ✓");
  }
}

// chof=validate lists every fault, one per line, or says ok; it draws nothing.
TEST_F(ChartAnswers, ValidateListsEveryReason) {
  struct Case {
    std::string query;
    std::string body;
  };
  // The second row has three independent faults and expects all three, so checking must go on
  // after the first. The third row sends a space as "+", and its short text still fits the
  // 21-module code that the reason mentions.
  const Case cases[] = {
      {"cht=qr&chs=150x150&chl=fine&chof=validate", "ok\n"},
      {"chof=validate&chs=10x10000&chld=X&chl=a",
       "cht: missing; it must be qr\n"
       "chs: width and height must each be from 1 to 1000 pixels\n"
       "chld: must be a level L, M, Q or H, optionally followed by |margin\n"},
      {"cht=qr&chs=20x20&chl=too+small&chof=validate",
       "chs: 20x20 is too small for this code: 21 modules and a margin of 4 need at least 29 "
       "pixels on the shorter side\n"},
      {"cht=qr&chs=150x150&choe=ISO-8859-1&chl=%E4%B8%AD&chof=.validate",
       "chl: text has a character that ISO-8859-1 cannot represent\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const HttpReply reply = Chart(c.query);
    // Validation itself succeeds even when the chart request is faulty; the verdict is in the body
    // only.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Header("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(reply.body, c.body);
  }
}

// The query also holds "zz", a key without "=", and puts cht last, so nothing may depend on cht
// being read first.
TEST_F(ChartAnswers, UnknownKeysAreIgnoredAndKeysComeInAnyOrder) {
  // The program sends a text like "a&b=c" unescaped, so the service sees a stray key b; the old
  // service's fill and retina keys are ignored too.
  const HttpReply reply =
      Chart("chl=a&b=c&chld=M%7C1&zz&choe=UTF-8&chf=bg,s,FFFFFF00&icretina=1&chs=80x80&cht=qr");
  ASSERT_EQ(reply.status, 200) << reply.body;
  // Only "a" remains, because the unescaped "&" ended the value of chl.
  EXPECT_EQ(DecodeQr(reply.body).bytes, "a");
}

TEST_F(ChartAnswers, PathsMethodsAndHealth) {
  struct Case {
    std::string method;
    std::string target;
    std::string body;
    int status;
    std::string reply_body;
    std::string allow;
  };
  const std::string kNotFound = "not found: this service serves /chart and /healthz\n";
  // Paths must match exactly, so a trailing slash or capitals give 404. DELETE on an unknown path
  // expects 405, which means that the method is judged before the path. An otherwise valid GET is
  // refused with 413 merely for carrying a body.
  const Case cases[] = {
      {"GET", "/healthz", "", 200, "ok", ""},
      {"GET", "/", "", 404, kNotFound, ""},
      {"GET", "/chart/", "", 404, kNotFound, ""},
      {"GET", "/CHART?cht=qr", "", 404, kNotFound, ""},
      {"POST", "/healthz", "x=1", 405, "method not allowed: /healthz answers GET and HEAD\n",
       "GET, HEAD"},
      {"PUT", "/chart", "", 405, "method not allowed: use GET, HEAD or POST\n", "GET, HEAD, POST"},
      {"DELETE", "/nowhere", "", 405, "method not allowed: use GET, HEAD or POST\n",
       "GET, HEAD, POST"},
      {"GET", "/chart?cht=qr&chs=99x99&chl=a", "x=1", 413, "body: only POST /chart takes a body\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    const HttpReply reply = client_->Get(c.target, c.method, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.error;
    EXPECT_EQ(reply.body, c.reply_body);
    // Where the table leaves this empty, the answer must not name any allowed methods.
    EXPECT_EQ(reply.Header("allow"), c.allow);
  }
  const HttpReply head = client_->Get("/chart?cht=qr&chs=99x99&chl=a", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.Header("content-type"), "image/png");
  EXPECT_TRUE(head.body.empty());
  // HEAD has to announce the length of the picture that GET would send, although its own body is
  // empty.
  EXPECT_EQ(head.Header("content-length"),
            std::to_string(Chart("cht=qr&chs=99x99&chl=a").body.size()));
}

// A client that comes back resumes its TLS session with the ticket chartd gave it.
TEST_F(ChartAnswers, ReturningClientsResumeTheirTlsSession) {
  // Empty on the first visit, which therefore makes a full handshake; it then carries the session
  // data over to the second.
  std::string ticket;
  for (int visit = 0; visit < 2; ++visit) {
    const int fd = ConnectLoopback(server_->port());
    TlsSession session(fd, ticket);
    ASSERT_TRUE(session.established());
    EXPECT_EQ(session.resumed(), visit == 1);
    // "Connection: close" makes the server end the connection, which is what the read below waits
    // for.
    session.Send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(session.ReadUntilClosed(5000).find("\r\n\r\nok"), std::string::npos);
    // Taken after the answer has been read, because in TLS 1.3 tickets arrive only after the
    // handshake and the client sees them while reading.
    ticket = session.SessionData();
    close(fd);
  }
}

TEST_F(ChartAnswers, KeepAliveClientsReuseOneConnection) {
  ASSERT_EQ(client_->Get("/healthz").status, 200);
  // The second and third queries are refused, for an empty text and for a missing size, so this
  // also requires that an error answer leaves the connection open for the next request.
  for (const char* query : {"cht=qr&chs=99x99&chl=a", "cht=qr&chs=99x99&chl=", "cht=qr"}) {
    const HttpReply reply = Chart(query);
    EXPECT_NE(reply.status, 0) << reply.error;
    EXPECT_EQ(reply.new_connections, 0) << query;
  }
}

}  // namespace
}  // namespace chartd_test
