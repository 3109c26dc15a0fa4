// chartd's bounds, observed from outside: silent and trickling clients are cut off at the
// time-out while others are served, connection limits hold without locking out new clients,
// running out of descriptors does not spin, oversized requests are refused, and load mixed with
// such clients costs well-behaved ones nothing and memory stays bounded.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "chartd_process.h"
#include "https_client.h"
#include "tls_client.h"

namespace chartd_test {
namespace {

using Clock = std::chrono::steady_clock;

// True once the server has closed the connection (end of stream or reset) within limit_ms;
// whatever the server sends before (a TLS alert) is skipped.
bool ClosedByServer(int fd, int limit_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return false;
    char buffer[512];
    if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
  }
}

using Sender = std::function<bool(const std::string&)>;

// Sends `prefix`, then one more byte every 200 ms, until the server closes the connection or
// limit_ms pass; true when the server closed it.
bool TrickleUntilCut(int fd, const Sender& send_bytes, const std::string& prefix, char filler,
                     int limit_ms) {
  send_bytes(prefix);
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (Clock::now() < end) {
    if (ClosedByServer(fd, 200)) return true;
    if (!send_bytes(std::string(1, filler))) return true;
  }
  return false;
}

struct Sockets {
  std::vector<int> fds;
  ~Sockets() {
    for (int fd : fds) close(fd);
  }
};

bool Healthy(const Chartd& server) {
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  return client.Get("/healthz").status == 200;
}

// Connections that keep sending pipelined requests get a few answers a turn each; a client
// that asks one request at a time is served between their turns. Before, each flood kept its
// worker for as long as it sent: beside two of them a client got about one answer a second.
TEST(ChartdLimits, PipeliningFloodsTakeTurnsWithOtherClients) {
  Chartd server({"--plain", "--threads", "2"});
  ASSERT_TRUE(server.running());
  std::atomic<bool> stop = false;
  std::vector<std::thread> floods;
  for (int i = 0; i < 2; ++i) {
    floods.emplace_back([&] {
      const int fd = ConnectLoopback(server.port());
      std::string batch;
      for (int k = 0; k < 64; ++k) {
        batch += "GET /chart?cht=qr&chs=100x100&chl=flood HTTP/1.1\r\nHost: x\r\n\r\n";
      }
      std::thread reader([fd, &stop] {
        char sink[1 << 16];
        while (!stop && recv(fd, sink, sizeof sink, 0) > 0) {
        }
      });
      // Never blocked in send, so that the flood stops when told.
      for (size_t at = 0; !stop;) {
        const ssize_t sent =
            send(fd, batch.data() + at, batch.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
          at = (at + static_cast<size_t>(sent)) % batch.size();
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
          pollfd room{fd, POLLOUT, 0};
          poll(&room, 1, 50);
        } else {
          break;
        }
      }
      shutdown(fd, SHUT_RDWR);
      reader.join();
      close(fd);
    });
  }
  usleep(300 * 1000);
  const int fd = ConnectLoopback(server.port());
  int answered = 0;
  const auto end = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < end) {
    const std::string ask = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_GT(send(fd, ask.data(), ask.size(), MSG_NOSIGNAL), 0);
    std::string got;
    while (!got.ends_with("\r\n\r\nok")) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 3000) <= 0) break;
      char buffer[512];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    if (!got.ends_with("\r\n\r\nok")) break;
    ++answered;
  }
  close(fd);
  stop = true;
  for (std::thread& flood : floods) flood.join();
  // Thousands come here; a tenth of a second each would still be 30.
  EXPECT_GE(answered, 30);
}

TEST(ChartdLimits, SilentConnectionsAreCutAtTheTimeoutWhileOthersAreServed) {
  // One worker thread: idle connections must not occupy it.
  Chartd server({"--timeout", "2", "--threads", "1"});
  ASSERT_TRUE(server.running());
  Sockets silent;
  for (int i = 0; i < 8; ++i) silent.fds.push_back(ConnectLoopback(server.port()));
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(client.Get("/chart?cht=qr&chs=120x120&chl=served").status, 200);
  }
  for (int fd : silent.fds) EXPECT_FALSE(ClosedByServer(fd, 0)) << "cut before the time-out";
  for (int fd : silent.fds) EXPECT_TRUE(ClosedByServer(fd, 6000)) << "never cut";
  EXPECT_TRUE(Healthy(server));
}

TEST(ChartdLimits, TricklingClientsAreCutAlthoughTheyKeepSending) {
  enum class Wire { kPlain, kInsideTls, kRawTls };
  struct Case {
    const char* name;
    Wire wire;
    std::string prefix;
    char filler;
  };
  const Case cases[] = {
      // A request line that never ends, over plain HTTP and inside an established TLS session.
      {"plain request", Wire::kPlain, "GET /chart?cht=qr&chl=", 'a'},
      {"request inside TLS", Wire::kInsideTls, "GET /chart?cht=qr&chl=", 'a'},
      // A handshake record that never completes.
      {"TLS handshake", Wire::kRawTls, std::string("\x16\x03\x01\x3f\xff", 5), '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chartd server(c.wire == Wire::kPlain ? std::vector<std::string>{"--timeout", "1", "--plain"}
                                         : std::vector<std::string>{"--timeout", "1"});
    ASSERT_TRUE(server.running());
    Sockets trickling;
    const int fd = ConnectLoopback(server.port());
    trickling.fds.push_back(fd);
    Sender raw = [fd](const std::string& bytes) {
      return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
             static_cast<ssize_t>(bytes.size());
    };
    if (c.wire != Wire::kInsideTls) {
      EXPECT_TRUE(TrickleUntilCut(fd, raw, c.prefix, c.filler, 6000));
      continue;
    }
    TlsSession session(fd);
    ASSERT_TRUE(session.established());
    Sender inside = [&session](const std::string& bytes) { return session.Send(bytes); };
    EXPECT_TRUE(TrickleUntilCut(fd, inside, c.prefix, c.filler, 6000));
  }
}

// Retries for up to five seconds: the server notices closed connections on its next wake-up.
bool ServedSoon(const Chartd& server) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (Healthy(server)) return true;
    usleep(100 * 1000);
  }
  return false;
}

TEST(ChartdLimits, ConnectionsBeyondThePerClientLimitAreClosedAtOnce) {
  Chartd server({"--max-per-client", "3", "--threads", "1", "--timeout", "10"});
  ASSERT_TRUE(server.running());
  Sockets held;
  for (int i = 0; i < 3; ++i) held.fds.push_back(ConnectLoopback(server.port()));
  usleep(200 * 1000);  // let the server accept the three
  held.fds.push_back(ConnectLoopback(server.port()));
  EXPECT_TRUE(ClosedByServer(held.fds.back(), 3000));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ClosedByServer(held.fds[i], 0));
  for (int fd : held.fds) close(fd);
  held.fds.clear();
  EXPECT_TRUE(ServedSoon(server));
}

TEST(ChartdLimits, HundredIdleLoopbackSocketsDoNotLockOutANewClient) {
  // All local clients share 127.0.0.1: idle sockets from it must neither use up a per-client
  // limit nor, at the total limit, keep a new client waiting.
  for (const char* limit : {"512", "100"}) {
    SCOPED_TRACE(std::string("--max-connections ") + limit);
    Chartd server({"--max-connections", limit, "--timeout", "10"});
    ASSERT_TRUE(server.running());
    Sockets idle;
    for (int i = 0; i < 100; ++i) idle.fds.push_back(ConnectLoopback(server.port()));
    HttpsClient newcomer(server.base(), PkiFile("ca.pem"));
    newcomer.set_timeout_ms(2000);
    const HttpReply reply = newcomer.Get("/chart?cht=qr&chs=120x120&chl=newcomer");
    EXPECT_EQ(reply.status, 200) << reply.error;
    // Sockets that never greet are closed after the greeting time (2 s by default), long
    // before the 10 s time-out.
    int cut = 0;
    for (int fd : idle.fds) {
      if (!ClosedByServer(fd, 4000)) break;
      ++cut;
    }
    EXPECT_EQ(cut, 100);
  }
}

// A TLS connection to the server, its handshake done.
struct RawClient {
  explicit RawClient(int port) : fd(ConnectLoopback(port)), session(fd) {}
  ~RawClient() { close(fd); }
  int fd;
  TlsSession session;
};

TEST(ChartdLimits, AtTheTotalLimitConnectionsWaitingForARequestMakeRoom) {
  Chartd server(
      {"--max-connections", "3", "--threads", "1", "--timeout", "10", "--greeting-timeout", "10"});
  ASSERT_TRUE(server.running());
  // Three keep-alive clients after one answer each: the first has waited longest.
  std::vector<std::unique_ptr<RawClient>> kept;
  for (int i = 0; i < 3; ++i) {
    kept.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(kept.back()->session.established());
    ASSERT_TRUE(kept.back()->session.Send("GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_NE(kept.back()->session.ReadAnswer(3000).find("200 OK"), std::string::npos);
    usleep(50 * 1000);
  }
  HttpsClient newcomer(server.base(), PkiFile("ca.pem"));
  newcomer.set_timeout_ms(3000);
  EXPECT_EQ(newcomer.Get("/healthz").status, 200);
  EXPECT_TRUE(ClosedByServer(kept[0]->fd, 3000)) << "the longest idle connection stays open";
  EXPECT_FALSE(ClosedByServer(kept[2]->fd, 0));
}

TEST(ChartdLimits, AtTheTotalLimitRequestsComingSteadilyAreKeptAndAStalledOneGivesWay) {
  std::signal(SIGPIPE, SIG_IGN);  // a connection closed too soon fails a check, not the run
  Chartd server(
      {"--max-connections", "3", "--threads", "1", "--timeout", "10", "--greeting-timeout", "10"});
  ASSERT_TRUE(server.running());
  std::vector<std::unique_ptr<RawClient>> busy;
  for (int i = 0; i < 3; ++i) {
    busy.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(busy.back()->session.established());
    ASSERT_TRUE(busy.back()->session.Send("GET /healthz HTTP/1.1\r\n"));  // half a request
  }
  // Two go on sending their heads at about 4 KB/s; the third stalls.
  std::atomic<bool> done = false;
  std::thread steady([&] {
    const std::string line = "X-Pad: " + std::string(400, 'a') + "\r\n";
    while (!done) {
      for (int i = 0; i < 2; ++i) busy[i]->session.Send(line);
      usleep(100 * 1000);
    }
  });
  usleep(200 * 1000);  // the server has read what each has sent
  // No connection waits for a request, so the fourth waits in the kernel's queue until the
  // stalled request has had its second; then it takes that slot.
  HttpsClient newcomer(server.base(), PkiFile("ca.pem"));
  newcomer.set_timeout_ms(5000);
  EXPECT_EQ(newcomer.Get("/healthz").status, 200);
  done = true;
  steady.join();
  EXPECT_TRUE(ClosedByServer(busy[2]->fd, 3000)) << "the stalled request gave its slot up";
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(busy[i]->session.Send("Host: a\r\n\r\n"));
    EXPECT_NE(busy[i]->session.ReadAnswer(3000).find("200 OK"), std::string::npos) << i;
  }
  const HttpReply metrics = newcomer.Get("/metrics");
  EXPECT_NE(
      metrics.body.find("chartd_refused_connections_total{reason=\"slow_request_at_limit\"} 1\n"),
      std::string::npos)
      << metrics.body;
}

// CPU time (user and system) that a process has used, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::atol(field.c_str());
  }
  return ticks;
}

TEST(ChartdLimits, OutOfFileDescriptorsTheServerWaitsInsteadOfSpinning) {
  // With 32 descriptors, 40 clients use them all up; the rest wait in the kernel's queue,
  // which keeps the listening socket readable all the while.
  Chartd server({"--plain", "--threads", "1", "--timeout", "30", "--greeting-timeout", "30"},
                Listen::kOwnSocket, {PRLIMIT_EXE, "--nofile=32:32"});
  ASSERT_TRUE(server.running());
  Sockets held;
  for (int i = 0; i < 40; ++i) held.fds.push_back(ConnectLoopback(server.port()));
  usleep(300 * 1000);
  const long before = CpuTicks(server.pid());
  sleep(2);
  const long used = CpuTicks(server.pid()) - before;
  // Accepting in a loop burns whatever share of a core the machine leaves it (a quarter of
  // one, 50 ticks, on a busy machine); waiting costs next to nothing.
  EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 10) << used << " ticks in 2 s";
  for (int fd : held.fds) close(fd);
  held.fds.clear();
  HttpsClient client(server.base(), "");
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    served = client.Get("/healthz").status == 200;
    if (!served) usleep(100 * 1000);
  }
  EXPECT_TRUE(served);
}

TEST(ChartdLimits, OversizedRequestsAreRefusedAndServingGoesOn) {
  Chartd server;
  ASSERT_TRUE(server.running());
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  const HttpReply long_target =
      client.Get("/chart?cht=qr&chs=99x99&chl=" + std::string(40000, 'a'));
  EXPECT_GE(long_target.status, 400) << long_target.error;
  EXPECT_LT(long_target.status, 500);
  EXPECT_TRUE(Healthy(server));
}

// A value in kB from /proc/<pid>/status, such as VmRSS (resident now) or VmHWM (peak resident).
long StatusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

struct WrkRun {
  long requests = 0;
  long socket_errors = 0;  // connect, read, write and time-out errors together
  long non_2xx = 0;
  std::string output;
};

// A keep-alive load of the program's request from wrk: `connections` clients on one thread.
WrkRun RunWrk(const Chartd& server, int connections, int seconds) {
  const ExitResult result = RunProgram(
      // An answer slower than 10 s counts as an error (wrk's own default is 2 s, which a
      // sanitizer build on a busy machine could miss without any fault of the server).
      {WRK_EXE, "-t1", "-c" + std::to_string(connections), "-d" + std::to_string(seconds) + "s",
       "--timeout", "10s",
       server.base() + "/chart?cht=qr&chs=150x150&choe=UTF-8&chld=L%7C2&chl=load"},
      seconds + 20);
  WrkRun run;
  run.output = result.out + result.err;
  std::smatch match;
  if (std::regex_search(run.output, match, std::regex(R"((\d+) requests in)"))) {
    run.requests = std::stol(match[1]);
  }
  if (std::regex_search(run.output, match,
                        std::regex(R"(connect (\d+), read (\d+), write (\d+), timeout (\d+))"))) {
    for (int i = 1; i <= 4; ++i) run.socket_errors += std::stol(match[i]);
  }
  if (std::regex_search(run.output, match, std::regex(R"(Non-2xx or 3xx responses: (\d+))"))) {
    run.non_2xx = std::stol(match[1]);
  }
  return run;
}

// Clients that misbehave while the load runs: oversized targets and headers, and bodies that
// the service never reads. Each must get a 4xx or be cut off, and serving goes on.
class OversizedSenders {
 public:
  explicit OversizedSenders(const Chartd& server) {
    thread_ = std::thread([this, &server] {
      const std::string targets[] = {"/chart?cht=qr&chs=99x99&chl=" + std::string(40000, 'a'),
                                     "/healthz?" + std::string(200000, 'b')};
      while (!stop_) {
        for (const std::string& target : targets) {
          HttpsClient client(server.base(), PkiFile("ca.pem"));
          client.set_timeout_ms(5000);
          Count(client.Get(target).status);
        }
        HttpsClient client(server.base(), PkiFile("ca.pem"));
        client.set_timeout_ms(5000);
        Count(client.Get("/healthz", "POST", std::string(1 << 20, 'c')).status);
      }
    });
  }
  ~OversizedSenders() { Stop(); }
  OversizedSenders(const OversizedSenders&) = delete;
  OversizedSenders& operator=(const OversizedSenders&) = delete;

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  long refused() const { return refused_; }
  long served() const { return served_; }  // answers a misbehaving client should not get

 private:
  void Count(long status) {
    // Anything but an answer counts as refused: a 4xx, or the connection cut off.
    ++(status >= 200 && status < 400 ? served_ : refused_);
  }
  std::atomic<bool> stop_ = false;
  std::atomic<long> refused_ = 0;
  std::atomic<long> served_ = 0;
  std::thread thread_;
};

TEST(ChartdLimits, LoadBesideIdleAndOversizedClientsHasNoErrorsAndBoundedMemory) {
  // The idle clients are to stay through the load, so they get as long to greet as to ask.
  Chartd server({"--timeout", "10", "--greeting-timeout", "10"});
  ASSERT_TRUE(server.running());
  // Warm-up: the worker threads, TLS sessions and allocator pools reach their working size.
  const WrkRun warm_up = RunWrk(server, 8, 2);
  ASSERT_GT(warm_up.requests, 0) << warm_up.output;
  const long rss_warm = StatusKilobytes(server.pid(), "VmRSS");

  // Idle clients hold connections open all through the load: plain TCP ones that never send,
  // and TLS sessions that never send a request.
  Sockets idle;
  for (int i = 0; i < 24; ++i) idle.fds.push_back(ConnectLoopback(server.port()));
  std::vector<std::unique_ptr<TlsSession>> idle_tls;
  for (int i = 0; i < 4; ++i) {
    idle.fds.push_back(ConnectLoopback(server.port()));
    idle_tls.push_back(std::make_unique<TlsSession>(idle.fds.back()));
    ASSERT_TRUE(idle_tls.back()->established());
  }
  OversizedSenders oversized(server);
  const WrkRun first = RunWrk(server, 8, 4);
  const long rss_first = StatusKilobytes(server.pid(), "VmRSS");
  const WrkRun second = RunWrk(server, 8, 4);
  const long rss_second = StatusKilobytes(server.pid(), "VmRSS");
  oversized.Stop();
  const long peak = StatusKilobytes(server.pid(), "VmHWM");

  for (const WrkRun* run : {&first, &second}) {
    EXPECT_GT(run->requests, 0) << run->output;
    EXPECT_EQ(run->socket_errors, 0) << run->output;
    EXPECT_EQ(run->non_2xx, 0) << run->output;
  }
  EXPECT_GT(oversized.refused(), 0);
  EXPECT_EQ(oversized.served(), 0);
  for (int fd : idle.fds) EXPECT_FALSE(ClosedByServer(fd, 0)) << "idle client cut before its time";
  EXPECT_TRUE(Healthy(server));
  RecordProperty("rss_warm_kb", std::to_string(rss_warm));
  RecordProperty("rss_first_kb", std::to_string(rss_first));
  RecordProperty("rss_second_kb", std::to_string(rss_second));
  RecordProperty("hwm_kb", std::to_string(peak));
  // The second load phase, as long as the first, must not grow memory as if requests leaked,
  // and the peak stays far below what an unbounded request or connection would cost. Under
  // AddressSanitizer freed blocks wait in quarantine, so resident memory says nothing there.
#if !defined(__SANITIZE_ADDRESS__)
  ASSERT_GT(rss_warm, 0);
  EXPECT_LT(rss_second - rss_first, 4 * 1024) << rss_first << " kB, then " << rss_second << " kB";
  EXPECT_LT(peak, 4 * rss_warm + 32 * 1024) << "warm " << rss_warm << " kB, peak " << peak << " kB";
#endif
}

}  // namespace
}  // namespace chartd_test
