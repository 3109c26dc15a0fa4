// chartd's command line and life cycle: clear errors with a non-zero exit for bad options and
// unusable certificates or ports, --help, the access log in text and JSON, plain HTTP, and a
// stop on SIGTERM that finishes the answers under way.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chartd_process.h"
#include "https_client.h"
#include "tls_client.h"

namespace chartd_test {
namespace {

// Runs chartd with many command lines and through its whole life, and checks exit codes, exact
// messages and log lines. Short-lived runs go through RunProgram with an argument list built here,
// the executable first; served ones use a Chartd object, whose Stop yields the exit code and
// standard error. The access log is therefore read only after the server has exited. The SIGTERM
// test signals the process itself, since it has to keep reading answers while the server shuts
// down.
std::vector<std::string> Args(std::initializer_list<std::string> rest) {
  std::vector<std::string> args = {CHARTD_EXE};
  args.insert(args.end(), rest);
  return args;
}

TEST(ChartdStartup, BadOptionsAndUnusableFilesFailClearly) {
  const std::string cert = PkiFile("server.pem");
  const std::string key = PkiFile("server.key");
  const std::string junk = MakeTempDir() + "/junk.pem";
  // The markers look like PEM but the content does not decode, so the file is readable yet
  // unusable. The temporary stream is closed at the end of this statement, before chartd opens the
  // file.
  std::ofstream(junk) << "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n";
  const std::string a_directory = MakeTempDir();
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  // Exit code 2 stands for a command line that is wrong in itself, 1 for files or addresses that
  // turn out to be unusable. The ca.key case pairs two good files that do not belong together. In
  // the last two cases, the first address cannot be parsed, while the second is well formed but
  // from a range reserved for documentation, so the bind itself fails.
  const Case cases[] = {
      {Args({}), 2, "chartd: --cert and --key are required (or --plain for plain HTTP)"},
      {Args({"--cert", cert}), 2, "--cert and --key are required"},
      {Args({"--plain", "--bogus"}), 2, "chartd: unknown option --bogus (see chartd --help)"},
      {Args({"--plain", "extra"}), 2, "unexpected argument extra"},
      {Args({"--plain", "--port"}), 2, "option --port needs a value"},
      {Args({"--plain=yes"}), 2, "option --plain takes no value"},
      {Args({"--plain", "--port", "70000"}), 2,
       "option --port needs a whole number from 0 to 65535"},
      {Args({"--plain", "--port=12ab"}), 2, "option --port needs a whole number"},
      {Args({"--plain", "--threads", "0"}), 2, "option --threads needs a whole number from 1"},
      {Args({"--plain", "--timeout", "-1"}), 2, "option --timeout needs a whole number from 1"},
      {Args({"--plain", "--greeting-timeout", "0"}), 2,
       "option --greeting-timeout needs a whole number from 1"},
      {Args({"--plain", "--tls-priority", "NORMAL:+VERS-TLS9.9"}), 2,
       "chartd: option --tls-priority: GnuTLS does not accept \"NORMAL:+VERS-TLS9.9\" (at "},
      // On port 0: the default port may be in use by another test's chartd.
      {Args({"--plain", "--port", "0", "--metrics-port", "0", "--metrics-address", "::zz"}), 1,
       "chartd: metrics: cannot listen on ::zz port 0"},
      {Args({"--cert", "/nonexistent/server.pem", "--key", key}), 1,
       "chartd: cannot read certificate file /nonexistent/server.pem: No such file or directory"},
      {Args({"--cert", a_directory, "--key", key}), 1,
       "cannot read certificate file " + a_directory},
      {Args({"--cert", cert, "--key", "/nonexistent/server.key"}), 1,
       "cannot read key file /nonexistent/server.key"},
      {Args({"--cert", cert, "--key", PkiFile("ca.key")}), 1, "are not a usable PEM pair"},
      {Args({"--cert", junk, "--key", key}), 1, "are not a usable PEM pair"},
      {Args({"--plain", "--port", "0", "--address", "999.1.1.1"}), 1,
       "chartd: cannot listen on 999.1.1.1 port 0"},
      {Args({"--plain", "--port", "0", "--address", "192.0.2.1"}), 1,
       "cannot listen on 192.0.2.1 port 0: Cannot assign requested address"},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Starts at 1 to leave the executable's path out of the trace.
    for (size_t i = 1; i < c.args.size(); ++i) joined += c.args[i] + " ";
    SCOPED_TRACE(joined);
    const ExitResult result = RunProgram(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Exactly one newline means one message and nothing more, such as a usage text after it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(ChartdStartup, PortInUseFailsClearly) {
  Chartd first;
  ASSERT_TRUE(first.running());
  const std::string port = std::to_string(first.port());
  // Plain HTTP needs no certificate, so the only thing left to go wrong is the port, which the
  // first server holds.
  const ExitResult second = RunProgram(Args({"--plain", "--port", port}));
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_EQ(second.err,
            "chartd: cannot listen on 127.0.0.1 port " + port + ": Address already in use\n");
  // The failed second start must not have disturbed the server that owns the port.
  EXPECT_TRUE(HttpsClient(first.base(), PkiFile("ca.pem")).Get("/healthz").status == 200);
}

TEST(ChartdStartup, HelpListsEveryOption) {
  const ExitResult help = RunProgram(Args({"--help"}));
  EXPECT_EQ(help.exit_code, 0);
  // Each piece is searched for anywhere in the output, so the order and layout of the help text
  // are free to change.
  for (const char* option : {"--address",
                             "--port",
                             "--cert",
                             "--key",
                             "--plain",
                             "--threads",
                             "--max-connections",
                             "--max-per-client",
                             "--timeout",
                             "--greeting-timeout",
                             "--stop-timeout",
                             "--tls-priority",
                             "--access-log",
                             "--access-log-json",
                             "--metrics-address",
                             "--metrics-port",
                             "--no-metrics",
                             "--help",
                             "47811",
                             "127.0.0.1",
                             "SIGHUP"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST(ChartdStartup, AccessLogHasOneLinePerRequestAndIsOffByDefault) {
  // Each expected line holds these pieces, in the text or the JSON form.
  struct Form {
    const char* option;
    // One inner list for each expected log line, in request order; all of its pieces must occur in
    // that line, while varying parts such as times and client ports are left out.
    std::vector<std::vector<std::string>> lines;
  };
  const Form forms[] = {
      {"--access-log",
       {{" 127.0.0.1:", " \"GET /healthz\" 200 2 "},
        {" \"GET /chart?cht=qr&chs=5x5&chl=a%22b\" 400 "},
        {" \"GET /nowhere\" 404 "},
        {" \"GET /nowhere/\\xC3\\xA9\\x22\\x5C\\xFF\" 404 "}}},
      {"--access-log-json",
       {{"{\"time\":\"", "\",\"client\":\"127.0.0.1:", "\"method\":\"GET\",\"target\":\"/healthz\"",
         "\"status\":200,\"type\":\"text/plain; charset=utf-8\",\"bytes\":2,\"micros\":"},
        {"\"target\":\"/chart?cht=qr&chs=5x5&chl=a%22b\",\"status\":400,"},
        {"\"target\":\"/nowhere\",\"status\":404,"},
        // UTF-8 as its characters; a byte that is not UTF-8 as the visible text \xFF.
        {"\"target\":\"/nowhere/é\\u0022\\u005C\\\\xFF\",\"status\":404,"}}},
      {"", {}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(*form.option ? form.option : "default");
    Chartd server(*form.option ? std::vector<std::string>{form.option}
                               : std::vector<std::string>{});
    ASSERT_TRUE(server.running());
    HttpsClient client(server.base(), PkiFile("ca.pem"));
    // These requests, together with the raw one below, must stay in the order of the expected
    // lines, which are compared by position.
    EXPECT_EQ(client.Get("/healthz").status, 200);
    EXPECT_EQ(client.Get("/chart?cht=qr&chs=5x5&chl=a%22b").status, 400);
    EXPECT_EQ(client.Get("/nowhere").status, 404);
    {  // raw bytes in the target, as no HTTP library sends them
      const int fd = ConnectLoopback(server.port());
      TlsSession raw(fd);
      // A hex escape in C++ swallows every hex digit after it, so each one here is followed by a
      // backslash or a space. The request does not ask to close, so one answer is read instead of
      // waiting for the stream to end.
      ASSERT_TRUE(raw.Send("GET /nowhere/\xC3\xA9\"\\\xFF HTTP/1.1\r\nHost: x\r\n\r\n"));
      EXPECT_NE(raw.ReadAnswer(5000).find(" 404 "), std::string::npos);
      close(fd);
    }
    // Stopping first makes the log complete: the process is gone before its standard error is
    // read.
    const ExitResult stopped = server.Stop();
    EXPECT_EQ(stopped.exit_code, 0);  // SIGTERM stops it cleanly
    std::istringstream lines(stopped.err);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // Has to be an assertion, because the loop below indexes the expected lines by the number of
    // lines received.
    ASSERT_EQ(got.size(), form.lines.size()) << stopped.err;
    for (size_t i = 0; i < got.size(); ++i) {
      for (const std::string& piece : form.lines[i]) {
        EXPECT_NE(got[i].find(piece), std::string::npos) << got[i] << "\nlacks " << piece;
      }
      if (std::string(form.option) == "--access-log-json") {
        // A closing brace at the very end shows that the object was not cut short.
        EXPECT_EQ(got[i].back(), '}');
      }
    }
  }
}

// Fills a slow client's connection until the server is stuck writing, sends SIGTERM, checks that
// new connections are refused, and only then reads the backlog to see where the server stopped.
TEST(ChartdStartup, SigtermRefusesNewClientsAtOnceAndLetsAnswersUnderWayFinish) {
  Chartd server;
  ASSERT_TRUE(server.running());
  // A client that reads slowly: a small receive window, and answers far larger than what the
  // socket buffers hold (up to 4 MiB on the server's side), asked for in one go (pipelined).
  const int slow_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int window = 4096;
  // Set before connect, so that the small window applies from the TCP handshake on.
  setsockopt(slow_fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(slow_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  TlsSession slow(slow_fd);
  ASSERT_TRUE(slow.established());
  std::string text;
  // Builds varied text that starts "0x7919x5831x" (2 * 7919 = 15838, less 10007 is 5831). The loop
  // may overshoot 1200 characters, so the request takes exactly the first 1200.
  for (int i = 0; text.size() < 1200; ++i) text += std::to_string(i * 7919 % 10007) + "x";
  const std::string request =
      "GET /chart?cht=qr&chs=1000x300&chld=H%7C0&chof=svg&chl=" + text.substr(0, 1200) +
      " HTTP/1.1\r\nHost: localhost\r\n\r\n";
  std::string requests;
  // 48 times 116 KiB is about 5.4 MiB, more than the 4 MiB the server's side can buffer, so
  // answers are still unwritten when the signal comes.
  for (int i = 0; i < 48; ++i) requests += request;  // 48 answers of 116 KiB
  ASSERT_TRUE(slow.Send(requests));
  // An idle keep-alive client beside it.
  HttpsClient idle(server.base(), PkiFile("ca.pem"));
  // Proves that the stuck client does not hold up others, and leaves an open idle connection that
  // must not keep the server from stopping.
  ASSERT_EQ(idle.Get("/healthz").status, 200);
  usleep(300 * 1000);  // the first answer is now stuck in the socket buffers

  // Stop() cannot be used yet: it waits for the exit, while the server is waiting for this test to
  // read.
  kill(server.pid(), SIGTERM);
  usleep(300 * 1000);
  // The listener is closed at once: a new client is refused (and can go elsewhere) while the
  // answers under way still drain.
  const int late_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(connect(late_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), -1);
  // errno is checked before close, which could overwrite it.
  EXPECT_EQ(errno, ECONNREFUSED);
  close(late_fd);
  // Reading at last lets the server drain; the stream ends when it closes the connection.
  const std::string received = slow.ReadUntilClosed(10000);
  close(slow_fd);
  // Every answer that began arrives whole; the last one says the connection closes.
  size_t at = 0;
  int whole = 0;
  std::string last_head;
  // Steps from answer to answer by Content-Length. Leaving the loop means that the bytes ended
  // exactly on the border between two answers.
  while (at < received.size()) {
    const size_t head_end = received.find("\r\n\r\n", at);
    ASSERT_NE(head_end, std::string::npos) << "a cut head after " << whole << " answers";
    last_head = received.substr(at, head_end - at);
    ASSERT_NE(last_head.find("HTTP/1.1 200 OK"), std::string::npos) << last_head;
    // 16 is the length of "Content-Length: ", so the number starts there.
    const size_t length = std::stoul(last_head.substr(last_head.find("Content-Length: ") + 16));
    ASSERT_LE(head_end + 4 + length, received.size()) << "a cut body after " << whole << " answers";
    at = head_end + 4 + length;
    ++whole;
  }
  // Rules out an empty stream, for which the loop above would have checked nothing.
  EXPECT_GE(whole, 1);
  EXPECT_LT(whole, 48);  // the stop came while answers were under way
  EXPECT_NE(last_head.find("Connection: close"), std::string::npos) << last_head;
  // The server may have exited already, but its process id stays reserved until it is reaped here,
  // so the second SIGTERM cannot hit another process.
  const ExitResult stopped = server.Stop();
  EXPECT_EQ(stopped.exit_code, 0) << stopped.err;
  // With no access log asked for, even a stop with clients connected writes nothing.
  EXPECT_EQ(stopped.err, "");
}

TEST(ChartdStartup, PlainHttpServesWithoutCertificate) {
  Chartd server({"--plain"});
  ASSERT_TRUE(server.running());
  // The first 17 characters run up to the colon before the port, so an https address would fail
  // here.
  EXPECT_EQ(server.base().substr(0, 17), "http://127.0.0.1:");
  HttpsClient client(server.base(), "");
  const HttpReply reply = client.Get("/chart?cht=qr&chs=100x100&chl=plain");
  EXPECT_EQ(reply.status, 200) << reply.error;
  EXPECT_EQ(reply.Header("content-type"), "image/png");
}

}  // namespace
}  // namespace chartd_test
