// Clients of the retired chart API moving to chartd: each request exactly as that client
// builds it, sent to the real chartd over HTTPS, and the exact text its picture must hold.
//
// How the requests were made (once, by hand; the tests hold them literally, so nothing here
// needs these clients):
// - image-charts 6.1.19 from the npm registry: ImageCharts().cht("qr").chs(...).chl(...).toURL();
// - PHP 8.2 (Debian php-cli): http_build_query([...]), as a query and as the body of a
//   stream_context_create POST with Content-Type application/x-www-form-urlencoded;
// - curl 7.88.1: curl --data-urlencode "chl=..." -d cht=qr -d chs=..., with and without -G,
//   captured by a loopback listener;
// - pygooglechart cannot be installed here (it lives only on PyPI). Its requests follow its
//   documented QRChart behaviour: cht, chs and chl (urllib's quote: %20 for spaces, "/" kept),
//   then choe and chld "LEVEL|margin" unescaped; GET to the chart address, or POST of the same
//   pairs as a form body to the address that ends in "?";
// - the old service's documentation examples: %20 and + for spaces, chld=L|1.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart_picture.h"
#include "chartd_process.h"
#include "chartd_suite.h"
#include "https_client.h"

namespace chartd_test {
namespace {

using ClientCompatibility = ChartdSuite;

TEST_F(ClientCompatibility, EachClientsRequestReadsBackAsTyped) {
  struct Case {
    const char* client;
    std::string method;
    std::string target;
    std::string body;      // POST form body, as the client sends it
    std::string expected;  // the text the code must hold
  };
  const Case cases[] = {
      {"image-charts", "GET", "/chart?cht=qr&chs=150x150&chl=Hello+world", "", "Hello world"},
      {"image-charts, reserved characters", "GET",
       "/chart?cht=qr&chs=300x300&chld=H%7C1&choe=UTF-8&chl=https%3A%2F%2Fexample.com%2F%3Fq%3Da+b%"
       "26x%3D1%2B2",
       "", "https://example.com/?q=a b&x=1+2"},
      {"image-charts, Chinese", "GET",
       "/chart?cht=qr&chs=200x200&chl=%E6%89%AB%E4%B8%80%E6%89%AB+%E5%8A%A0%E5%A5%BD%E5%8F%8B", "",
       "扫一扫 加好友"},
      {"pygooglechart GET", "GET",
       "/chart?cht=qr&chs=250x250&chl=Hello%20world%20%2B%20more/path&choe=UTF-8&chld=H|0", "",
       "Hello world + more/path"},
      {"pygooglechart POST", "POST", "/chart?",
       "cht=qr&chs=250x250&chl=Hello%20world%20%2B%20more/path&choe=UTF-8&chld=H|0",
       "Hello world + more/path"},
      {"PHP http_build_query GET", "GET",
       "/chart?cht=qr&chs=300x300&chl=WIFI%3AS%3AHome+Net%3BT%3AWPA%3BP%3Ap%40ss+word%2B1%3B%3B&"
       "choe=UTF-8",
       "", "WIFI:S:Home Net;T:WPA;P:p@ss word+1;;"},
      {"PHP http_build_query POST", "POST", "/chart",
       "cht=qr&chs=300x300&chl=WIFI%3AS%3AHome+Net%3BT%3AWPA%3BP%3Ap%40ss+word%2B1%3B%3B&choe=UTF-"
       "8",
       "WIFI:S:Home Net;T:WPA;P:p@ss word+1;;"},
      {"PHP http_build_query, chld escaped", "GET",
       "/chart?cht=qr&chs=200x200&chld=M%7C2&chl=Gr%C3%BC%C3%9Fe+aus+K%C3%B6ln%21+100%25+sicher%3F",
       "", "Grüße aus Köln! 100% sicher?"},
      {"curl --data-urlencode", "POST", "/chart", "chl=Hello+world+%26+more&cht=qr&chs=200x200",
       "Hello world & more"},
      {"curl -G --data-urlencode", "GET",
       "/chart?chl=WIFI%3aS%3aCaf%c3%a9%3bT%3aWPA%3bP%3aa%2bb%3dc%3b%3b&cht=qr&chs=200x200&"
       "choe=UTF-8",
       "", "WIFI:S:Café;T:WPA;P:a+b=c;;"},
      {"documentation, %20", "GET", "/chart?chs=150x150&cht=qr&chl=Hello%20world", "",
       "Hello world"},
      {"documentation, + and chld", "GET",
       "/chart?cht=qr&chs=300x300&chl=Hello+world&choe=UTF-8&chld=L|1", "", "Hello world"},
      {"documentation, POST", "POST", "/chart", "cht=qr&chs=300x300&chl=Hello+world",
       "Hello world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client);
    const HttpReply reply = client_->Get(c.target, c.method, c.body);
    ASSERT_EQ(reply.status, 200) << reply.error << reply.body;
    EXPECT_EQ(reply.Header("content-type"), "image/png");
    EXPECT_EQ(DecodeQr(reply.body).bytes, c.expected);
  }
}

// The form body's rules: the same keys as the query, up to 20 KiB, each key given once across
// query and body, and only form encoding.
TEST_F(ClientCompatibility, PostBodiesFollowTheQueryRules) {
  const std::string keys = "cht=qr&chs=99x99&chl=a";
  const std::string filler = "&pad=";
  const std::string largest = keys + filler + std::string(20480 - keys.size() - filler.size(), 'p');
  struct Case {
    const char* what;
    std::string target;
    std::string body;
    int status;
    std::string reply;  // the refusal's line, or empty for a picture
    std::vector<std::string> headers = {};
  };
  const Case cases[] = {
      {"20 KiB exactly", "/chart", largest, 200, ""},
      {"one byte more", "/chart", largest + "p", 413, "body: longer than 20480 bytes"},
      {"keys split between query and body", "/chart?cht=qr&chs=99x99", "chl=a", 200, ""},
      {"a key in both", "/chart?cht=qr", keys, 400, "cht: given more than once"},
      {"a bad escape in a body key", "/chart", keys + "&%zz=1", 400,
       "body: a key has a bad percent-escape (use %XX, two hex digits)"},
      {"an empty body", "/chart?" + keys, "", 200, ""},
      {"the type with a charset",
       "/chart",
       keys,
       200,
       "",
       {"Content-Type: Application/X-WWW-Form-Urlencoded; charset=UTF-8"}},
      {"waiting for 100 Continue", "/chart", largest, 200, "", {"Expect: 100-continue"}},
      {"a multipart body",
       "/chart",
       keys,
       415,
       "body: Content-Type must be application/x-www-form-urlencoded",
       {"Content-Type: multipart/form-data; boundary=x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HttpReply reply = client_->Get(c.target, "POST", c.body, c.headers);
    EXPECT_EQ(reply.status, c.status) << reply.error;
    if (c.reply.empty()) {
      EXPECT_EQ(reply.Header("content-type"), "image/png");
    } else {
      EXPECT_EQ(reply.body, c.reply + "\n");
      EXPECT_EQ(reply.Header("x-chartd-reason"), c.reply);
    }
  }
}

// The longest text a QR code holds, as a client sends it: 1,817 Kanji at level L in Kanji mode,
// each one percent-encoded UTF-8 (16,353 bytes), by GET and as a form body.
TEST_F(ClientCompatibility, TheLongestTextGoesPercentEncodedByGetAndPost) {
  std::string shift_jis;
  std::string encoded;
  for (int i = 0; i < 1817; ++i) {
    shift_jis += "\x8A\xBF";  // 漢
    encoded += "%E6%BC%A2";
  }
  const std::string fields = "cht=qr&chs=547x547&chld=L%7C0&choe=Shift_JIS&chl=" + encoded;
  for (const HttpReply& reply :
       {client_->Get("/chart?" + fields), client_->Get("/chart", "POST", fields)}) {
    ASSERT_EQ(reply.status, 200) << reply.error << reply.body;
    EXPECT_EQ(DecodeQr(reply.body).bytes, shift_jis);
  }
  // One Kanji more does not fit the symbol, and says so.
  const HttpReply more = client_->Get("/chart?" + fields + "%E6%BC%A2");
  EXPECT_EQ(more.status, 400);
  EXPECT_TRUE(more.body.starts_with("chl: text is too long for a QR code at level L")) << more.body;
}

}  // namespace
}  // namespace chartd_test
