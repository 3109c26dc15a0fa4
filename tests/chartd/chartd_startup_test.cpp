// chartd's command line and life cycle: clear errors with a non-zero exit for bad options and
// unusable certificates or ports, --help, the access log, plain HTTP, a clean stop on SIGTERM.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chartd_process.h"
#include "https_client.h"

namespace chartd_test {
namespace {

std::vector<std::string> Args(std::initializer_list<std::string> rest) {
  std::vector<std::string> args = {CHARTD_EXE};
  args.insert(args.end(), rest);
  return args;
}

TEST(ChartdStartup, BadOptionsAndUnusableFilesFailClearly) {
  const std::string cert = PkiFile("server.pem");
  const std::string key = PkiFile("server.key");
  const std::string junk = MakeTempDir() + "/junk.pem";
  std::ofstream(junk) << "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n";
  const std::string a_directory = MakeTempDir();
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  const Case cases[] = {
      {Args({}), 2, "chartd: --cert and --key are required (or --plain for plain HTTP)"},
      {Args({"--cert", cert}), 2, "--cert and --key are required"},
      {Args({"--plain", "--bogus"}), 2, "chartd: unknown option --bogus (see chartd --help)"},
      {Args({"--plain", "extra"}), 2, "unexpected argument extra"},
      {Args({"--plain", "--port"}), 2, "option --port needs a value"},
      {Args({"--plain", "--port", "70000"}), 2,
       "option --port needs a whole number from 0 to 65535"},
      {Args({"--plain", "--port=12ab"}), 2, "option --port needs a whole number"},
      {Args({"--plain", "--threads", "0"}), 2, "option --threads needs a whole number from 1"},
      {Args({"--plain", "--timeout", "-1"}), 2, "option --timeout needs a whole number from 1"},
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
    for (size_t i = 1; i < c.args.size(); ++i) joined += c.args[i] + " ";
    SCOPED_TRACE(joined);
    const ExitResult result = RunProgram(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(ChartdStartup, PortInUseFailsClearly) {
  Chartd first;
  ASSERT_TRUE(first.running());
  const std::string port = std::to_string(first.port());
  const ExitResult second = RunProgram(Args({"--plain", "--port", port}));
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_EQ(second.err,
            "chartd: cannot listen on 127.0.0.1 port " + port + ": Address already in use\n");
  EXPECT_TRUE(HttpsClient(first.base(), PkiFile("ca.pem")).Get("/healthz").status == 200);
}

TEST(ChartdStartup, HelpListsEveryOption) {
  const ExitResult help = RunProgram(Args({"--help"}));
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option :
       {"--address", "--port", "--cert", "--key", "--plain", "--threads", "--max-connections",
        "--max-per-client", "--timeout", "--access-log", "--help", "47811", "127.0.0.1"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST(ChartdStartup, AccessLogHasOneLinePerRequestAndIsOffByDefault) {
  for (bool logging : {true, false}) {
    SCOPED_TRACE(logging ? "--access-log" : "default");
    Chartd server(logging ? std::vector<std::string>{"--access-log"} : std::vector<std::string>{});
    ASSERT_TRUE(server.running());
    HttpsClient client(server.base(), PkiFile("ca.pem"));
    EXPECT_EQ(client.Get("/healthz").status, 200);
    EXPECT_EQ(client.Get("/chart?cht=qr&chs=5x5&chl=a%22b").status, 400);
    EXPECT_EQ(client.Get("/nowhere").status, 404);
    const ExitResult stopped = server.Stop();
    EXPECT_EQ(stopped.exit_code, 0);  // SIGTERM stops it cleanly
    if (!logging) {
      EXPECT_EQ(stopped.err, "");
      continue;
    }
    std::istringstream lines(stopped.err);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 3u) << stopped.err;
    EXPECT_NE(got[0].find(" 127.0.0.1:"), std::string::npos) << got[0];
    EXPECT_NE(got[0].find(" \"GET /healthz\" 200 2 "), std::string::npos) << got[0];
    EXPECT_NE(got[1].find(" \"GET /chart?cht=qr&chs=5x5&chl=a%22b\" 400 "), std::string::npos)
        << got[1];
    EXPECT_NE(got[2].find(" \"GET /nowhere\" 404 "), std::string::npos) << got[2];
  }
}

TEST(ChartdStartup, PlainHttpServesWithoutCertificate) {
  Chartd server({"--plain"});
  ASSERT_TRUE(server.running());
  EXPECT_EQ(server.base().substr(0, 17), "http://127.0.0.1:");
  HttpsClient client(server.base(), "");
  const HttpReply reply = client.Get("/chart?cht=qr&chs=100x100&chl=plain");
  EXPECT_EQ(reply.status, 200) << reply.error;
  EXPECT_EQ(reply.Header("content-type"), "image/png");
}

}  // namespace
}  // namespace chartd_test
