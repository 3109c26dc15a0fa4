// One private X server (window manager, compositor, white desktop) and the bundled chart service
// on the port the program asks, with the certificate authority the program trusts, for the whole
// test process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <thread>

#include "x_session.h"

namespace kestrune_test {
namespace {

class ProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    int made = -1;
    RunCommand(std::string(KESTRUNE_MAKE_PKI) + " " + KESTRUNE_PKI_DIR, &made);
    ASSERT_EQ(made, 0) << "cannot make the certificates in " << KESTRUNE_PKI_DIR;
    session_ = std::make_unique<XSession>();
    std::string pki = KESTRUNE_PKI_DIR;
    chartd_ = Spawn({CHARTD_EXE, "--cert", pki + "/server.pem", "--key", pki + "/server.key",
                     "--port", KESTRUNE_CHART_PORT});
    std::string health = "curl -fsS --cacert " + pki +
                         "/ca.pem https://127.0.0.1:" + KESTRUNE_CHART_PORT +
                         "/healthz 2>/dev/null";
    for (int i = 0; i < 100 && RunCommand(health) != "ok"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(RunCommand(health), "ok")
        << "chartd does not answer on port " << KESTRUNE_CHART_PORT << " (is it in use?)";
  }

  void TearDown() override {
    if (chartd_ > 0) {
      kill(chartd_, SIGTERM);
      waitpid(chartd_, nullptr, 0);
    }
    session_.reset();
  }

 private:
  std::unique_ptr<XSession> session_;
  pid_t chartd_ = -1;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

}  // namespace
}  // namespace kestrune_test
