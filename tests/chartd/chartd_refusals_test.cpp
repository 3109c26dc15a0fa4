// Requests no HTTP library would send, over a raw TLS socket: each gets chartd's own answer,
// a status with one text/plain line that names the fault, the same reason in X-Chartd-Reason,
// exactly one header block, and chartd goes on serving.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "chartd_process.h"
#include "https_client.h"
#include "tls_client.h"

namespace chartd_test {
namespace {

// Writes hand-made request bytes to a live chartd over TLS and takes the raw replies apart without
// an HTTP library. Send uses a new connection for each call and returns what came back before it
// closed. ParseResponse cuts one answer off the front and leaves the rest in after_body, which one
// test expects to be empty and the other parses again as the second answer on the same connection.
struct Response {
  std::string status_line;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string after_body;  // bytes past Content-Length: a second answer would show here
};

// Splits what the server sent into the status line, one header block and the body.
Response ParseResponse(const std::string& raw) {
  Response response;
  const size_t head_end = raw.find("\r\n\r\n");
  // Without a complete head everything stays empty, so the caller's expectations fail with a
  // readable message.
  if (head_end == std::string::npos) return response;
  size_t at = raw.find("\r\n");
  response.status_line = raw.substr(0, at);
  // `at` sits on the line break that ends the previous line. The last header's line break is where
  // the blank line was found, so the loop ends there, and a head without headers skips it.
  while (at < head_end) {
    const size_t next = raw.find("\r\n", at + 2);
    const std::string line = raw.substr(at + 2, next - at - 2);
    const size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    // tolower is undefined for negative values, which a plain char above 0x7F can be, hence the
    // detour through unsigned char.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Skips the colon and the one space expected after it. A repeated name keeps its last value.
    response.headers[name] = colon == std::string::npos ? "" : line.substr(colon + 2);
    at = next;
  }
  // The leading zero makes a missing header read as 0 instead of making stoul throw; "15" becomes
  // "015", still decimal 15.
  const size_t length = std::stoul("0" + response.headers["content-length"]);
  response.body = raw.substr(head_end + 4, length);
  // substr throws when its start is past the end, so a body shorter than promised is clamped to an
  // empty rest.
  response.after_body = raw.substr(std::min(raw.size(), head_end + 4 + length));
  return response;
}

std::string Send(const Chartd& server, const std::string& request) {
  const int fd = ConnectLoopback(server.port());
  std::string received;
  {
    // The session lives in its own block so that it is gone before its descriptor is closed. A
    // failed handshake leaves the result empty.
    TlsSession session(fd);
    if (session.established()) {
      session.Send(request);  // may fail part-way once the server has answered; that is fine
      received = session.ReadUntilClosed(5000);
    }
  }
  close(fd);
  return received;
}

// All cases go to one server, each on its own connection, so a case that brought chartd down would
// also fail those after it.
TEST(ChartdRefusals, MalformedRequestsGetOneLineOfTheirOwn) {
  Chartd server;
  ASSERT_TRUE(server.running());
  const std::string chart = "/chart?cht=qr&chs=99x99&chl=";
  const std::string form =
      "POST /chart HTTP/1.1\r\nHost: x\r\nContent-Type: "
      "application/x-www-form-urlencoded\r\n";
  const std::string kLength = "Content-Length: must be one whole number of bytes";
  struct Case {
    const char* what;
    std::string request;
    int status;
    std::string reason;
  };
  // Neighbouring cases pin down which fault wins. 40000 bytes exceed the 32768 limit, but give 431
  // in a header and 414 in the target. 18446744073709551616 is one more than 64 bits hold, yet it
  // is a whole number, so it counts as too long (413) and not as malformed (400). Chunked alone
  // gives 411, chunked with a length 400. The NUL case passes its length of 3, since a string made
  // from the bare literal would stop at the NUL.
  const Case cases[] = {
      {"garbage request line", "GARBAGE\r\n\r\n", 400,
       "request line: expected METHOD TARGET HTTP/1.1"},
      {"bad version", "GET /healthz HTTP/2.0\r\nHost: x\r\n\r\n", 505,
       "version: HTTP/2.0 is not served; use HTTP/1.1"},
      {"no version", "GET /healthz HTTX/1.1\r\n\r\n", 400,
       "request line: the version must be HTTP/1.1 or HTTP/1.0"},
      {"header without a colon", "GET /healthz HTTP/1.1\r\nHost: x\r\nno colon\r\n\r\n", 400,
       "headers: a line without a colon"},
      {"folded header", "GET /healthz HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", 400,
       "headers: a folded line (starting with a space or tab)"},
      {"headers over 32 KiB",
       "GET /healthz HTTP/1.1\r\nX-Fill: " + std::string(40000, 'f') + "\r\n\r\n", 431,
       "headers: the request head is longer than 32768 bytes"},
      {"target over 32 KiB", "GET " + chart + std::string(40000, 'a') + " HTTP/1.1\r\n\r\n", 414,
       "target: the request line is longer than 32768 bytes"},
      {"Content-Length -1", form + "Content-Length: -1\r\n\r\n", 400, kLength},
      {"Content-Length abc", form + "Content-Length: abc\r\n\r\n", 400, kLength},
      {"Content-Length 5, 5", form + "Content-Length: 5, 5\r\n\r\nchl=a", 400, kLength},
      {"Content-Length twice", form + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nchl=a", 400,
       "Content-Length: given more than once"},
      {"Content-Length 2^64", form + "Content-Length: 18446744073709551616\r\n\r\n", 413,
       "body: longer than 20480 bytes"},
      {"length and chunks", form + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400,
       "body: Content-Length and Transfer-Encoding together"},
      {"chunked form", form + "Transfer-Encoding: chunked\r\n\r\n5\r\nchl=a\r\n0\r\n\r\n", 411,
       "body: send a Content-Length; chunked bodies are not read"},
      {"raw NUL", "GET " + chart + std::string("a\0b", 3) + " HTTP/1.1\r\n\r\n", 400,
       "target: a raw NUL byte; send it as %00"},
      {"raw CR", "GET " + chart + "a\rb HTTP/1.1\r\n\r\n", 400,
       "target: a raw carriage return; send it as %0D"},
      {"raw tab", "GET " + chart + "a\tb HTTP/1.1\r\n\r\n", 400,
       "target: a raw tab; send it as %09"},
      {"raw space", "GET " + chart + "a b HTTP/1.1\r\n\r\n", 400,
       "target: a raw space; send it as %20 or +"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Not const, because looking up a header with [] inserts an empty value when it is missing,
    // which then fails the comparison.
    Response response = ParseResponse(Send(server, c.request));
    EXPECT_TRUE(response.status_line.starts_with("HTTP/1.1 " + std::to_string(c.status) + " "))
        << response.status_line;
    EXPECT_EQ(response.headers["content-type"], "text/plain; charset=utf-8");
    EXPECT_EQ(response.headers["x-chartd-reason"], c.reason);
    EXPECT_EQ(response.body, c.reason + "\n");
    EXPECT_EQ(response.after_body, "");
  }
  // An ordinary client, checking the certificate against the test authority, shows the server
  // survived all of the cases.
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  EXPECT_EQ(client.Get("/healthz").status, 200);
}

// A refused request leaves the connection usable when its end is known: the next request on it
// is answered.
TEST(ChartdRefusals, KnownLengthRefusalsKeepTheConnection) {
  Chartd server;
  ASSERT_TRUE(server.running());
  // The first request is a GET without a body, so it ends at its blank line and the next one
  // starts right there. Only the second asks to close, which ends the stream that Send reads.
  const std::string raw = Send(server,
                               "GET /chart?cht=qr&chs=5x5&chl=a HTTP/1.1\r\nHost: x\r\n\r\n"
                               "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  const Response first = ParseResponse(raw);
  EXPECT_TRUE(first.status_line.starts_with("HTTP/1.1 400 ")) << raw;
  // What follows the first body must be a complete second answer; had the server closed after the
  // 400, this would parse as empty.
  const Response second = ParseResponse(first.after_body);
  EXPECT_TRUE(second.status_line.starts_with("HTTP/1.1 200 ")) << raw;
  EXPECT_EQ(second.body, "ok");
}

}  // namespace
}  // namespace chartd_test
