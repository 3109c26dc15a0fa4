// How chartd reads HTTP/1.1's framing where a server is given a choice or the sender errs:
// versions, Host, absolute-form and fragments in the target, the Connection options, 100
// Continue. Every row goes to chartd and, as it stands, to nginx serving a file of the same
// path: where nginx answers otherwise the row says what nginx does and why chartd differs.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "chartd_process.h"
#include "nginx_process.h"
#include "tls_client.h"

namespace chartd_test {
namespace {

struct Answer {
  int status = 0;
  bool interim = false;  // a 1xx came before it
  bool closes = false;   // it says "Connection: close"
};

// The first final answer in what a server sent; its status is 0 when none came whole.
Answer ReadAnswer(const std::string& raw) {
  Answer answer;
  size_t at = 0;
  while (raw.compare(at, 10, "HTTP/1.1 1") == 0) {
    answer.interim = true;
    const size_t end = raw.find("\r\n\r\n", at);
    if (end == std::string::npos) return answer;
    at = end + 4;
  }
  const size_t head_end = raw.find("\r\n\r\n", at);
  if (head_end == std::string::npos || raw.compare(at, 9, "HTTP/1.1 ") != 0) return answer;
  answer.status = std::stoi(raw.substr(at + 9, 3));
  std::string head = raw.substr(at, head_end - at);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  answer.closes = head.find("\r\nconnection: close") != std::string::npos;
  return answer;
}

// Sends the request on a new plain connection, and `later` (a body) 300 ms after; what came
// back within 3 s, or up to the end of the first final answer's head.
Answer Exchange(int port, const std::string& request, const std::string& later) {
  const int fd = ConnectLoopback(port);
  std::string raw;
  if (fd >= 0 && send(fd, request.data(), request.size(), MSG_NOSIGNAL) >= 0) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(3);
    bool sent_later = later.empty();
    while (ReadAnswer(raw).status == 0) {
      if (!sent_later &&
          std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300)) {
        sent_later = send(fd, later.data(), later.size(), MSG_NOSIGNAL) >= 0;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd ready{fd, POLLIN, 0};
      if (left.count() <= 0) break;
      if (poll(&ready, 1, sent_later ? static_cast<int>(left.count()) : 50) <= 0) continue;
      char buffer[4096];
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      raw.append(buffer, static_cast<size_t>(got));
    }
  }
  if (fd >= 0) close(fd);
  return ReadAnswer(raw);
}

struct Expected {
  int status;
  bool closes;
  bool interim = false;  // 100 Continue before the answer
};

struct Row {
  const char* what;
  std::string request;
  Expected chartd;
  // What nginx answers where it differs, and why chartd does not follow it.
  std::optional<Expected> nginx = std::nullopt;
  const char* why_not_nginx = "";
  std::string later = "";  // sent 300 ms after the head
};

std::vector<Row> Rows() {
  const std::string chart = "/chart?cht=qr&chs=60x60&chl=a";
  const std::string host = "Host: x\r\n";
  const std::string body = "cht=qr&chs=60x60&chl=a&chld=L";
  const std::string form = "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n";
  return {
      // Read as part of the query, the fragment would give chs twice.
      {"a fragment is left off",
       "GET " + chart + "#top&chs=70x70 HTTP/1.1\r\n" + host + "\r\n",
       {200, false}},
      {"HTTP/1.2 is served as 1.1", "GET " + chart + " HTTP/1.2\r\n" + host + "\r\n", {200, false}},
      {"HTTP/2.0 is not served", "GET " + chart + " HTTP/2.0\r\n" + host + "\r\n", {505, true}},
      {"HTTP/1.1 without Host", "GET " + chart + " HTTP/1.1\r\n\r\n", {400, true}},
      {"two Host headers",
       "GET " + chart + " HTTP/1.1\r\n" + host + "Host: y\r\n\r\n",
       {400, true}},
      {"two Host headers in HTTP/1.0",
       "GET " + chart + " HTTP/1.0\r\n" + host + "Host: y\r\n\r\n",
       {400, true}},
      {"HTTP/1.0 without Host", "GET " + chart + " HTTP/1.0\r\n\r\n", {200, true}},
      {"HTTP/1.0 asking to keep the connection",
       "GET " + chart + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
       {200, false}},
      {"absolute form", "GET http://x" + chart + " HTTP/1.1\r\nHost: y\r\n\r\n", {200, false}},
      {"absolute form over https",
       "GET https://x" + chart + " HTTP/1.1\r\n" + host + "\r\n",
       {200, false}},
      {"absolute form without Host", "GET http://x" + chart + " HTTP/1.1\r\n\r\n", {400, true}},
      {"absolute form without a host",
       "GET http://" + chart + " HTTP/1.1\r\n" + host + "\r\n",
       {400, true}},
      {"absolute form of another scheme",
       "GET ftp://x" + chart + " HTTP/1.1\r\n" + host + "\r\n",
       {400, true},
       Expected{200, false},
       "chartd is reached over HTTP and HTTPS only; nginx takes any scheme"},
      {"close before keep-alive in one line",
       "GET " + chart + " HTTP/1.1\r\n" + host + "Connection: close, keep-alive\r\n\r\n",
       {200, true}},
      {"close before keep-alive in two lines",
       "GET " + chart + " HTTP/1.1\r\n" + host +
           "Connection: close\r\nConnection: keep-alive\r\n\r\n",
       {200, true},
       Expected{200, false},
       "Connection lines make one list, and close anywhere in it closes (RFC 9110, 5.3 and 9.6); "
       "nginx reads only the last line"},
      // A client that waits for 100 Continue before its body gets it in HTTP/1.1 only.
      {"HTTP/1.1 expecting 100-continue",
       "POST /chart HTTP/1.1\r\n" + host + form,
       {200, false, true},
       Expected{405, false},
       "nginx refuses a POST to a file before any body",
       body},
      {"HTTP/1.0 expecting 100-continue",
       "POST /chart HTTP/1.0\r\n" + form,
       {200, true},
       Expected{405, true},
       "nginx refuses a POST to a file before any body",
       body},
  };
}

void CheckRows(int port, bool nginx) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(std::string(nginx ? "nginx: " : "chartd: ") + row.what);
    const Answer answer = Exchange(port, row.request, row.later);
    const Expected expected = nginx && row.nginx ? *row.nginx : row.chartd;
    EXPECT_EQ(answer.status, expected.status) << row.why_not_nginx;
    EXPECT_EQ(answer.interim, expected.interim);
    // nginx says nothing of closing when it refuses a head before reading it through.
    if (!nginx || expected.status < 400) {
      EXPECT_EQ(answer.closes, expected.closes) << row.why_not_nginx;
    }
  }
}

TEST(HttpConformance, ChartdReadsTheFramingAsItsRowsSay) {
  Chartd server({"--plain"});
  ASSERT_TRUE(server.running());
  CheckRows(server.port(), false);
}

TEST(HttpConformance, NginxAnswersTheSameRowsAlike) {
  Nginx nginx("chart", "a file named chart\n");
  ASSERT_TRUE(nginx.running()) << nginx.error();
  CheckRows(nginx.port(), true);
}

}  // namespace
}  // namespace chartd_test
