// GET /metrics, read as a Prometheus scraper would: it counts exactly the answers, bytes and
// refused connections that clients saw, and it can move to a listener of its own or be off.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <sstream>

#include "chartd_process.h"
#include "https_client.h"
#include "tls_client.h"

namespace chartd_test {
namespace {

// Sample lines ("name{labels} value") by name and labels; comments skipped.
std::map<std::string, double> ParseSamples(const std::string& text) {
  // Splits at the last space, since a label value may itself hold spaces:
  // `chartd_requests_total{status="200",format="png"} 2` gives the text up to the closing brace as
  // key and 2 as value. The labels stay in the key exactly as printed. A repeated key keeps its
  // last value, and a line whose tail is no number makes std::stod throw, which fails the test.
  std::map<std::string, double> samples;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.rfind(' ');
    samples[line.substr(0, space)] = std::stod(line.substr(space + 1));
  }
  return samples;
}

std::map<std::string, double> Scrape(HttpsClient& client) {
  // The checks here are EXPECT because gtest's ASSERT macros cannot return from a function with a
  // result. After a bad answer the caller still gets a map, and its `at` calls then throw on the
  // missing names.
  const HttpReply reply = client.Get("/metrics");
  EXPECT_EQ(reply.status, 200) << reply.error;
  EXPECT_EQ(reply.Header("content-type"), "text/plain; version=0.0.4; charset=utf-8");
  return ParseSamples(reply.body);
}

double Requests(const std::map<std::string, double>& samples, const char* status,
                const char* format) {
  // The key is matched as text, so the labels must come in this order, status before format.
  const std::string name =
      std::string("chartd_requests_total{status=\"") + status + "\",format=\"" + format + "\"}";
  const auto found = samples.find(name);
  // A series that is absent reads as 0, so callers cannot tell it from one printed with value 0.
  return found == samples.end() ? 0 : found->second;
}

TEST(ChartdMetrics, CountWhatWasSent) {
  Chartd server;
  ASSERT_TRUE(server.running());
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  std::vector<HttpReply> replies;
  // Two PNGs, one SVG, one GIF and one refusal for size; the counts below rest on this mix.
  for (const char* query : {"chs=100x100&chl=a", "chs=100x100&chl=b", "chs=100x100&chl=a&chof=svg",
                            "chs=100x100&chl=a&chof=gif", "chs=5x5&chl=a"}) {
    replies.push_back(client.Get(std::string("/chart?cht=qr&") + query));
  }
  // Asks again for the first picture with its own tag, which gives the 304 and the one cache hit.
  replies.push_back(client.Get("/chart?cht=qr&chs=100x100&chl=a", "GET", "",
                               {"If-None-Match: " + replies[0].Header("etag")}));
  replies.push_back(client.Get("/nowhere"));
  replies.push_back(client.Get("/healthz"));
  // Summed before the scrape, whose own answer must not be in the total it reports.
  long bytes = 0;
  for (const HttpReply& reply : replies)
    bytes += reply.header_bytes + static_cast<long>(reply.body.size());

  const std::map<std::string, double> samples = Scrape(client);
  EXPECT_EQ(Requests(samples, "200", "png"), 2);
  EXPECT_EQ(Requests(samples, "200", "svg"), 1);
  EXPECT_EQ(Requests(samples, "200", "gif"), 1);
  EXPECT_EQ(Requests(samples, "400", "text"), 1);
  EXPECT_EQ(Requests(samples, "304", "png"), 1);
  EXPECT_EQ(Requests(samples, "404", "text"), 1);
  EXPECT_EQ(Requests(samples, "200", "text"), 1);  // /healthz
  // Five charts, the revalidation, /nowhere and /healthz make 8.
  EXPECT_EQ(samples.at("chartd_request_duration_seconds_count"), 8);
  // Buckets are cumulative, so the +Inf one must equal the count.
  EXPECT_EQ(samples.at("chartd_request_duration_seconds_bucket{le=\"+Inf\"}"), 8);
  EXPECT_LE(samples.at("chartd_request_duration_seconds_bucket{le=\"0.001\"}"), 8);
  EXPECT_GT(samples.at("chartd_request_duration_seconds_sum"), 0);
  EXPECT_EQ(samples.at("chartd_sent_bytes_total"), bytes);
  // The client's kept-alive connection, which is also the one carrying the scrape.
  EXPECT_EQ(samples.at("chartd_open_connections"), 1);
  // Six pictures were looked up (the one too small to draw too); only the revalidation of the
  // first found it kept.
  EXPECT_EQ(samples.at("chartd_answer_cache_lookups_total{result=\"hit\"}"), 1);
  EXPECT_EQ(samples.at("chartd_answer_cache_lookups_total{result=\"miss\"}"), 5);
  EXPECT_NEAR(samples.at("chartd_answer_cache_hit_ratio"), 1.0 / 6, 1e-5);
  // The four pictures drawn; the refused request leaves no entry.
  EXPECT_EQ(samples.at("chartd_answer_cache_entries"), 4);
  EXPECT_EQ(samples.at("chartd_answer_cache_capacity_bytes"), 32 << 20);
  // The scrape itself is counted once it has gone out.
  const std::map<std::string, double> again = Scrape(client);
  // /healthz and the first scrape; this second scrape is not in its own figures.
  EXPECT_EQ(Requests(again, "200", "text"), 2);
  EXPECT_EQ(again.at("chartd_request_duration_seconds_count"), 9);
}

// True when the server closes the (silent) connection within five seconds; closes it.
bool ClosedSoon(int fd) {
  // Takes over the descriptor. The receive time-out makes recv fail with EAGAIN or EWOULDBLOCK
  // when the server stays silent, which counts as still open; end of stream or another error, such
  // as a reset, counts as closed.
  const timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char byte;
  const ssize_t got = recv(fd, &byte, 1, 0);
  const bool closed = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  close(fd);
  return closed;
}

TEST(ChartdMetrics, RefusedConnectionsAreCountedByReason) {
  Chartd server({"--max-per-client", "1", "--greeting-timeout", "1"});
  ASSERT_TRUE(server.running());
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  // Must succeed before the next connection is tried, or the limit of 1 would not yet be reached.
  ASSERT_EQ(client.Get("/healthz").status, 200);            // holds the one connection of 127.0.0.1
  EXPECT_TRUE(ClosedSoon(ConnectLoopback(server.port())));  // closed at once
  // The per-client limit leaves no room for a silent socket here, so a second server shows
  // the greeting time-out.
  Chartd quiet({"--greeting-timeout", "1", "--plain"});
  ASSERT_TRUE(quiet.running());
  EXPECT_TRUE(ClosedSoon(ConnectLoopback(quiet.port())));  // cut after a second

  // Scrapes over the connection already held; a second client would itself be refused and counted.
  const std::map<std::string, double> samples = Scrape(client);
  EXPECT_EQ(samples.at("chartd_refused_connections_total{reason=\"per_client_limit\"}"), 1);
  HttpsClient quiet_client(quiet.base(), "");
  const std::map<std::string, double> quiet_samples = Scrape(quiet_client);
  EXPECT_EQ(quiet_samples.at("chartd_refused_connections_total{reason=\"greeting_timeout\"}"), 1);
  // `at` also demands that the reason is printed while its count is still 0.
  EXPECT_EQ(quiet_samples.at("chartd_refused_connections_total{reason=\"per_client_limit\"}"), 0);
}

TEST(ChartdMetrics, WithoutTheAnswerCacheRepeatsAreDrawnAndNoCacheIsShown) {
  Chartd server({"--answer-cache", "0"});
  ASSERT_TRUE(server.running());
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  const HttpReply first = client.Get("/chart?cht=qr&chs=100x100&chl=a");
  const HttpReply again = client.Get("/chart?cht=qr&chs=100x100&chl=a");
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(again.body, first.body);
  const HttpReply metrics = client.Get("/metrics");
  // Searching for the common prefix covers the lookup, ratio, entry and capacity series at once.
  EXPECT_EQ(metrics.body.find("chartd_answer_cache"), std::string::npos) << metrics.body;
}

TEST(ChartdMetrics, OwnListenerOrNone) {
  struct Case {
    std::vector<std::string> options;
    long on_main;
    bool own_listener;
  };
  const Case cases[] = {
      {{}, 200, false},
      {{"--metrics-port", "0"}, 404, true},
      {{"--metrics-address", "127.0.0.1", "--metrics-port", "0"}, 404, true},
      {{"--no-metrics"}, 404, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& option : c.options) joined += option + " ";
    SCOPED_TRACE(joined);
    Chartd server(c.options);
    ASSERT_TRUE(server.running());
    HttpsClient client(server.base(), PkiFile("ca.pem"));
    // This must stay the only 404 before the scrape below, which expects exactly one.
    EXPECT_EQ(client.Get("/metrics").status, c.on_main);
    EXPECT_EQ(client.Get("/healthz").status, 200);
    ASSERT_EQ(server.metrics().empty(), !c.own_listener) << server.metrics();
    if (!c.own_listener) continue;
    const std::string base = server.metrics().substr(0, server.metrics().rfind('/'));
    HttpsClient plain(base, "");
    const HttpReply metrics = plain.Get("/metrics");
    EXPECT_EQ(metrics.status, 200) << metrics.error;
    // The 404 was given on the main listener, so the separate one reports the same counters.
    EXPECT_NE(metrics.body.find("chartd_requests_total{status=\"404\",format=\"text\"} 1"),
              std::string::npos)
        << metrics.body;
    // That listener serves nothing else.
    EXPECT_EQ(plain.Get("/chart?cht=qr&chs=100x100&chl=a").status, 404);
    EXPECT_EQ(plain.Get("/metrics", "POST", "x=1").status, 405);
  }
}

}  // namespace
}  // namespace chartd_test
