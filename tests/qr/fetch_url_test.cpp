// FetchUrl against real HTTPS servers on loopback.
#include "qr/fetch_url.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/percent_coding.h"
#include "https_test_server.h"
#include "qr/request_address.h"

namespace qr {
namespace {

using testing::HttpsTestServer;
using testing::SeenRequest;

FetchOptions TestOptions() {
  FetchOptions options;
  options.extra_ca_file = testing::TrustedPki().ca_file;
  return options;
}

std::string AsString(const base::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class FetchUrlTest : public ::testing::Test {
 protected:
  HttpsTestServer server_{testing::TrustedPki()};
};

TEST_F(FetchUrlTest, ReturnsTheBodyAndSendsTheFixedRequest) {
  const base::Bytes body = FetchUrl(server_.Base() + "/echo?chld=L|2&chl=a%23b%20c", TestOptions());
  EXPECT_EQ(AsString(body), "/echo?chld=L|2&chl=a%23b%20c");

  const std::vector<SeenRequest> seen = server_.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].version, "HTTP/1.0");
  EXPECT_EQ(seen[0].headers.at("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(seen[0].headers.at("Accept"), "*/*");
  EXPECT_EQ(seen[0].headers.at("Pragma"), "no-cache");
  EXPECT_EQ(seen[0].headers.at("Cache-Control"), "no-cache");
}

// The request target is the address as written: the fragment cut off, the bytes a request line
// cannot carry escaped, and everything else, "%" escapes and their hex digits' case included,
// exactly as given.
TEST_F(FetchUrlTest, TheRequestTargetIsTheAddressAsWritten) {
  const std::string chart = "/chart?cht=qr&chs=150x150&choe=UTF-8&chld=L|2&chl=" +
                            base::PercentEncode("a#b&c=d 50% \xE4\xBA\x8C");
  struct Case {
    std::string written;
    std::string sent;
  };
  const Case cases[] = {
      {chart, chart},
      {"/echo?x=1#not-sent", "/echo?x=1"},
      {"/echo?x=a b\xB6\xFE", "/echo?x=a%20b%B6%FE"},
      {"/echo?x=\x01\t\x7F", "/echo?x=%01%09%7F"},
      {"/echo/../echo", "/echo/../echo"},
      {"/echo?q={\"<|>^`\\}", "/echo?q={\"<|>^`\\}"},
      {"/echo?%zz%4&%e4%BA&a+b", "/echo?%zz%4&%e4%BA&a+b"},
      {"/echo", "/echo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    FetchUrl(server_.Base() + c.written, TestOptions());
    ASSERT_FALSE(server_.Requests().empty());
    EXPECT_EQ(server_.Requests().back().target, c.sent);
  }
}

TEST_F(FetchUrlTest, ReturnsErrorBodiesRedirectsAndCutOffParts) {
  EXPECT_EQ(AsString(FetchUrl(server_.Base() + "/status404", TestOptions())), "no such chart");
  EXPECT_EQ(AsString(FetchUrl(server_.Base() + "/redirect", TestOptions())), "/echo?from=redirect");
  EXPECT_EQ(AsString(FetchUrl(server_.Base() + "/cut", TestOptions())), std::string(300, 'c'));
}

TEST_F(FetchUrlTest, AStalledServerEndsTheFetchWithinItsTimeOut) {
  FetchOptions options = TestOptions();
  options.stall_timeout = std::chrono::seconds(2);
  options.total_timeout = std::chrono::seconds(30);
  const auto start = std::chrono::steady_clock::now();
  const base::Bytes body = FetchUrl(server_.Base() + "/stall", options);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(AsString(body), "0123456789");       // what came before the stall
  EXPECT_LT(elapsed, std::chrono::seconds(10));  // the server would stall for 30
}

TEST_F(FetchUrlTest, AnswersOverTheCapAreRefusedWhole) {
  FetchOptions options = TestOptions();
  options.max_bytes = 100000;
  EXPECT_EQ(FetchUrl(server_.Base() + "/big?n=100000", options).size(), 100000u);
  EXPECT_TRUE(FetchUrl(server_.Base() + "/big?n=100001", options).empty());
  EXPECT_EQ(FetchUrl(server_.Base() + "/big-unannounced?n=100000", options).size(), 100000u);
  EXPECT_TRUE(FetchUrl(server_.Base() + "/big-unannounced?n=300000", options).empty());
}

TEST_F(FetchUrlTest, OverlongAddressesSendNothing) {
  // 4,095 bytes once unescaped, and 10,240 as written, are the most that goes out.
  const std::string target_4095 = "/echo?" + std::string(4095 - 6, 'a');
  std::string escaped_10240 = "/echo?a";
  while (escaped_10240.size() < 10240) escaped_10240 += "%41";
  EXPECT_EQ(FetchUrl(server_.Base() + target_4095, TestOptions()).size(), 4095u);
  EXPECT_EQ(FetchUrl(server_.Base() + escaped_10240, TestOptions()).size(), 10240u);
  EXPECT_TRUE(FetchUrl(server_.Base() + target_4095 + "a", TestOptions()).empty());
  EXPECT_TRUE(FetchUrl(server_.Base() + escaped_10240 + "a", TestOptions()).empty());
  EXPECT_TRUE(
      FetchUrl(server_.Base() + target_4095.substr(0, 4088) + "#1234567", TestOptions()).empty());
  EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(FetchUrlTest, FailuresBeforeTheBodyGiveAnEmptyAnswer) {
  HttpsTestServer untrusted(testing::UntrustedPki());
  EXPECT_TRUE(FetchUrl(untrusted.Base() + "/echo", TestOptions()).empty());
  EXPECT_TRUE(untrusted.Requests().empty());

  // Without the extra authority the trusted server is not trusted either.
  FetchOptions system_only = TestOptions();
  system_only.extra_ca_file.clear();
  EXPECT_TRUE(FetchUrl(server_.Base() + "/echo", system_only).empty());

  EXPECT_TRUE(FetchUrl("https://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/echo",
                       TestOptions())
                  .empty());
  EXPECT_TRUE(FetchUrl("", TestOptions()).empty());
  EXPECT_TRUE(FetchUrl("not an address", TestOptions()).empty());
  EXPECT_TRUE(server_.Requests().empty());
}

// Fetches keep the parsed authorities and resume TLS sessions, but never past a change of
// trust: a session verified under one set of authorities is not resumed under another.
TEST_F(FetchUrlTest, ATrustChangeIsReadAgainAndEndsTheSessionsMadeUnderTheOldOne) {
  // In a folder named in Chinese, as a user's own files often are.
  const std::string folder = ::testing::TempDir() + "用户/证书";
  std::filesystem::create_directories(folder);
  const std::string ca_file = folder + "/ca.pem";
  auto copy_to_ca_file = [&](const std::string& from) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(ca_file, std::ios::binary | std::ios::trunc) << in.rdbuf();
  };
  FetchOptions options = TestOptions();
  options.extra_ca_file = ca_file;
  const std::string echo = server_.Base() + "/echo";

  copy_to_ca_file(testing::TrustedPki().ca_file);
  ASSERT_FALSE(FetchUrl(echo, options).empty());
  ASSERT_FALSE(FetchUrl(echo, options).empty());  // the second one resumes

  FetchOptions system_only = options;
  system_only.extra_ca_file.clear();
  EXPECT_TRUE(FetchUrl(echo, system_only).empty());

  // The same file, now naming another authority.
  ASSERT_FALSE(FetchUrl(echo, options).empty());
  copy_to_ca_file(testing::UntrustedPki().ca_file);
  EXPECT_TRUE(FetchUrl(echo, options).empty());
  copy_to_ca_file(testing::TrustedPki().ca_file);
  EXPECT_FALSE(FetchUrl(echo, options).empty());
  std::remove(ca_file.c_str());
}

}  // namespace
}  // namespace qr
