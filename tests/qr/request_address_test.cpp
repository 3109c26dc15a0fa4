// The chart request address and the address splitter's limits.
#include "qr/request_address.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/code_page.h"
#include "qr/address_parts.h"

namespace qr {
namespace {

constexpr char kBase[] = "https://chart.example:8443";
constexpr char kFixed[] =
    "https://chart.example:8443/chart?cht=qr&chs=150x150&choe=UTF-8&chld=L|2&chl=";

TEST(BuildRequestAddress, JoinsSizeAndEncodedText) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"hello", "hello"},
      {"a#b", "a%23b"},
      {"a&b=c", "a%26b%3Dc"},
      {"50% off + more", "50%25%20off%20%2B%20more"},
      {"http://x.y/?q=1", "http%3A%2F%2Fx.y%2F%3Fq%3D1"},
      {"-._~", "-._~"},
      {"\xB6\xFE\xCE\xAC\xC2\xEB", "%E4%BA%8C%E7%BB%B4%E7%A0%81"},  // 二维码 in GBK
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildRequestAddress(kBase, c.text, 150, 150), std::string(kFixed) + c.encoded)
        << "text: " << c.text;
  }
}

TEST(BuildRequestAddress, SendsUtf16TextAsExactUtf8) {
  struct Case {
    std::u16string text;
    const char* encoded;
  };
  const Case cases[] = {
      {u"한글", "%ED%95%9C%EA%B8%80"},
      {u"😀", "%F0%9F%98%80"},  // a surrogate pair becomes one four-byte character
      {u"café ☕", "caf%C3%A9%20%E2%98%95"},
      {u"a&b#c", "a%26b%23c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildRequestAddress(kBase, c.text, 150, 150), std::string(kFixed) + c.encoded);
  }
}

TEST(BuildRequestAddress, WritesSizesAsSignedDecimal) {
  EXPECT_EQ(BuildRequestAddress("https://h", "x", -20, 0),
            "https://h/chart?cht=qr&chs=-20x0&choe=UTF-8&chld=L|2&chl=x");
}

TEST(BuildRequestAddress, ChartBaseIsTheBuildSetting) {
  const std::optional<AddressParts> parts = SplitAddress(ChartBaseAddress() + "/chart");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->scheme, "https");
}

TEST(SplitAddress, SplitsEveryPart) {
  const std::optional<AddressParts> parts =
      SplitAddress("HTTPS://me:secret@chart.example:8443/chart?a=b#frag");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->scheme, "https");
  EXPECT_EQ(parts->user, "me");
  EXPECT_EQ(parts->password, "secret");
  EXPECT_EQ(parts->host, "chart.example");
  EXPECT_EQ(parts->port, 8443);
  EXPECT_EQ(parts->path_and_query, "/chart?a=b#frag");
  EXPECT_EQ(CutFragment(parts->path_and_query), "/chart?a=b");
}

TEST(SplitAddress, DefaultsAndIpv6) {
  EXPECT_EQ(SplitAddress("https://h")->port, 443);
  EXPECT_EQ(SplitAddress("http://h")->port, 80);
  EXPECT_EQ(SplitAddress("https://h")->path_and_query, "/");
  EXPECT_EQ(SplitAddress("https://h?q")->path_and_query, "/?q");
  const std::optional<AddressParts> v6 = SplitAddress("https://[::1]:9/x");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "::1");
  EXPECT_EQ(v6->port, 9);
}

TEST(SplitAddress, RefusesWhatDoesNotSplit) {
  for (const char* address :
       {"", "chart.example/chart", "ftp://h/x", "https://", "https:///x", "https://h:0/",
        "https://h:65536/", "https://h:8x/", "https://[::1/", "https://user@/x"}) {
    EXPECT_FALSE(SplitAddress(address)) << address;
  }
}

TEST(SplitAddress, LengthLimits) {
  const std::string a4094(4094, 'a');
  const std::string escaped_3413 = [] {
    std::string triplets;
    for (int i = 0; i < 3413; ++i) triplets += "%41";
    return triplets;
  }();
  struct Case {
    std::string address;
    bool accepted;
  };
  const Case cases[] = {
      // 4,095 bytes of path and query once unescaped.
      {"https://h/" + a4094, true},
      {"https://h/" + a4094 + "b", false},
      // A valid triplet counts as the one byte it stands for, in either case of hex digit.
      {"https://h/" + a4094.substr(3) + "%41%e4%Fa", true},
      {"https://h/" + a4094.substr(3) + "%41%e4%Fab", false},
      // A "%" that starts no valid triplet counts as itself, and so do the bytes after it.
      {"https://h/" + a4094.substr(3) + "%4g", true},
      {"https://h/" + a4094.substr(2) + "%4g", false},
      {"https://h/" + a4094.substr(1) + "%%41", false},
      {"https://h/" + a4094.substr(1) + "%4", false},
      // The fragment counts: it is cut off only after the split.
      {"https://h/" + a4094.substr(0, 4087) + "#1234567", false},
      {"https://h/" + a4094.substr(0, 4087) + "#123456", true},
      // However it escapes, the path and query as written stays within 10,240 bytes.
      {"https://h/" + escaped_3413, true},
      {"https://h/" + escaped_3413 + "b", false},
      {"https://h/" + escaped_3413.substr(3) + "#%41", false},

      {"https://" + std::string(255, 'h') + "/", true},
      {"https://" + std::string(256, 'h') + "/", false},
      {"https://" + std::string(127, 'u') + "@h/", true},
      {"https://" + std::string(128, 'u') + "@h/", false},
      {"https://u:" + std::string(127, 'p') + "@h/", true},
      {"https://u:" + std::string(128, 'p') + "@h/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitAddress(c.address).has_value(), c.accepted)
        << c.address.size() << " bytes ending in " << c.address.substr(c.address.size() - 12);
  }
}

TEST(SplitAddress, EveryTextAQrCodeHoldsFitsWhateverItsEncodedLength) {
  // 2,953 bytes of UTF-8 is the most a QR code holds; the longest sizes make the longest fixed
  // part. GBK B0A1 onwards are Chinese characters of three bytes each in UTF-8.
  std::string chinese;
  for (uint8_t row = 0xB0; chinese.size() < 984 * 2; ++row) {
    for (uint8_t column = 0xA1; column <= 0xFE && chinese.size() < 984 * 2; ++column) {
      chinese += {static_cast<char>(row), static_cast<char>(column)};
    }
  }
  ASSERT_EQ(base::AnsiToUtf8(chinese).size(), 2952u);
  const std::string texts[] = {std::string(2953, '#'), std::string(2953, 'a'), chinese + "#",
                               chinese + "%"};
  for (const std::string& text : texts) {
    const base::Text address = BuildRequestAddress("https://h", text, INT32_MIN, INT32_MIN);
    const std::optional<AddressParts> parts = SplitAddress(address);
    ASSERT_TRUE(parts) << address.size() << " bytes";
    // Nothing was cut: the whole encoded text goes out.
    EXPECT_EQ(CutFragment(parts->path_and_query), address.substr(9));
  }
}

}  // namespace
}  // namespace qr
