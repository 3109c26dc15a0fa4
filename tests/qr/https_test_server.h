// A small HTTPS server on loopback (port 0) for fetch tests, with a few fixed behaviours chosen
// by path, and test certificates made by the repository's make-pki script.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace qr::testing {

// A certificate authority with a server certificate for 127.0.0.1 and localhost, made once per
// directory name under the test's temporary folder.
struct TestPki {
  std::string ca_file;
  std::string server_cert_pem;
  std::string server_key_pem;
};
const TestPki& TrustedPki();
const TestPki& UntrustedPki();

struct SeenRequest {
  std::string target;  // as received, before any unescaping
  std::string version;
  std::map<std::string, std::string> headers;
};

// Paths: /chart (200, the chart body), /echo... (200, the raw request target), /status404 (404 with
// a body), /redirect (302 to /echo), /cut (announces 1000 bytes, sends 300, breaks off),
// /stall (sends 10 bytes, then nothing until the server stops), /big?n=N (N bytes, length
// announced), /big-unannounced?n=N (N bytes, end marked by closing).
class HttpsTestServer {
 public:
  explicit HttpsTestServer(const TestPki& pki);
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  std::string Base() const;  // "https://127.0.0.1:PORT"
  void SetChartBody(std::vector<uint8_t> body);
  std::vector<SeenRequest> Requests() const;

  // Internal: called from the server's threads.
  int Answer(MHD_Connection* connection, const std::string& target, const char* version);
  bool Stopping() const { return stopping_; }

 private:
  MHD_Daemon* daemon_ = nullptr;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<uint8_t> chart_body_;
  std::vector<SeenRequest> requests_;
};

// A loopback port that nothing listens on (bound, read back and closed again).
uint16_t UnusedPort();

}  // namespace qr::testing
