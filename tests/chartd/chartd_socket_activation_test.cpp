// chartd started by socket activation: it serves the socket systemd-socket-activate hands over,
// as under systemd's chartd.socket, and refuses clearly what is not one listening TCP socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "chartd_process.h"
#include "https_client.h"

namespace chartd_test {
namespace {

TEST(ChartdSocketActivation, ServesTheHandedOverSocketFromTheFirstRequestOn) {
  Chartd server({}, Listen::kSocketActivation);
  ASSERT_TRUE(server.running());
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  const HttpReply chart = client.Get("/chart?cht=qr&chs=120x120&chl=activated");
  EXPECT_EQ(chart.status, 200) << chart.error;
  EXPECT_EQ(chart.Header("content-type"), "image/png");
  EXPECT_EQ(client.Get("/healthz").body, "ok");
  const ExitResult stopped = server.Stop();
  EXPECT_EQ(stopped.exit_code, 0);
  EXPECT_EQ(stopped.out, "chartd: serving " + server.base() + "\n");
}

TEST(ChartdSocketActivation, RefusesWhatIsNotOneListeningTcpSocket) {
  struct Case {
    const char* handed_over;  // shell redirections that open descriptors 3 and on
    const char* count;
    std::string message;
  };
  const Case cases[] = {
      {"3</dev/null", "1",
       "the descriptor the service manager handed over is not a listening TCP socket"},
      {"3</dev/null 4</dev/null", "2",
       "the service manager handed over 2 sockets; chartd serves exactly one"},
      {"3</dev/null", "x", "LISTEN_FDS=x is not a count of sockets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handed_over);
    // The shell's process id is chartd's once the shell execs it.
    const std::string script = std::string("exec ") + c.handed_over +
                               "; LISTEN_PID=$$ LISTEN_FDS=" + c.count + " exec " + CHARTD_EXE +
                               " --plain";
    const ExitResult result = RunProgram({"/bin/sh", "-c", script});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("chartd: " + c.message, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// Variables that a parent started by socket activation forgot to clear name that parent, not
// chartd: chartd then opens its own socket as usual.
TEST(ChartdSocketActivation, VariablesMeantForAnotherProcessAreIgnored) {
  setenv("LISTEN_PID", "1", 1);
  setenv("LISTEN_FDS", "1", 1);
  Chartd server({"--plain"});
  unsetenv("LISTEN_PID");
  unsetenv("LISTEN_FDS");
  ASSERT_TRUE(server.running());
  EXPECT_EQ(HttpsClient(server.base(), "").Get("/healthz").body, "ok");
}

}  // namespace
}  // namespace chartd_test
