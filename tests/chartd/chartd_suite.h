// A test suite that shares one chartd on a free loopback port over HTTPS; each test gets its
// own keep-alive client that trusts the test certificate authority.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chartd_process.h"
#include "https_client.h"

namespace chartd_test {

class ChartdSuite : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new Chartd(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->running()) << "chartd did not start";
    client_ = std::make_unique<HttpsClient>(server_->base(), PkiFile("ca.pem"));
  }
  HttpReply Chart(const std::string& query) { return client_->Get("/chart?" + query); }

  static inline Chartd* server_ = nullptr;
  std::unique_ptr<HttpsClient> client_;
};

}  // namespace chartd_test
