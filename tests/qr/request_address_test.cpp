// The chart request address and the address splitter's limits.
#include "qr/request_address.h"

#include <gtest/gtest.h>

#include "qr/address_parts.h"

namespace kestrune {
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
  const std::string path_2047 = "/" + std::string(2046, 'a');
  EXPECT_TRUE(SplitAddress("https://h" + path_2047));
  EXPECT_FALSE(SplitAddress("https://h" + path_2047 + "b"));
  // The fragment counts: it is cut off only after the split.
  EXPECT_FALSE(SplitAddress("https://h" + path_2047.substr(0, 2040) + "#1234567"));

  EXPECT_TRUE(SplitAddress("https://" + std::string(255, 'h') + "/"));
  EXPECT_FALSE(SplitAddress("https://" + std::string(256, 'h') + "/"));
  EXPECT_TRUE(SplitAddress("https://" + std::string(127, 'u') + "@h/"));
  EXPECT_FALSE(SplitAddress("https://" + std::string(128, 'u') + "@h/"));
  EXPECT_TRUE(SplitAddress("https://u:" + std::string(127, 'p') + "@h/"));
  EXPECT_FALSE(SplitAddress("https://u:" + std::string(128, 'p') + "@h/"));
}

TEST(SplitAddress, EncodedTextCountsAgainstTheLimit) {
  // The fixed path and query of a 150x150 request is 50 characters; each Chinese character
  // takes nine once encoded.
  const std::string fixed_part = "/chart?cht=qr&chs=150x150&choe=UTF-8&chld=L|2&chl=";
  ASSERT_EQ(fixed_part.size(), 50u);
  EXPECT_TRUE(SplitAddress(BuildRequestAddress("https://h", std::string(1997, 'a'), 150, 150)));
  EXPECT_FALSE(SplitAddress(BuildRequestAddress("https://h", std::string(1998, 'a'), 150, 150)));
  EXPECT_FALSE(SplitAddress(BuildRequestAddress("https://h", std::string(666, '#'), 150, 150)));
  EXPECT_TRUE(SplitAddress(BuildRequestAddress("https://h", std::string(665, '#'), 150, 150)));
}

}  // namespace
}  // namespace kestrune
