// The loopback HTTPS test server over libmicrohttpd with GnuTLS; one thread per connection, so
// a stalling answer can simply wait.
#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "https_test_server.h"

namespace qr::testing {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string>& PkiFolders() {
  static std::vector<std::string> folders;
  return folders;
}

void RemovePkiFolders() {
  for (const std::string& folder : PkiFolders()) std::filesystem::remove_all(folder);
}

TestPki MakePki(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp ? tmp : "/tmp") + "/kestrune-qr-tests-" +
                          std::to_string(getpid()) + "-" + name;
  if (PkiFolders().empty()) std::atexit(RemovePkiFolders);
  PkiFolders().push_back(dir);
  const std::string command = std::string(KESTRUNE_MAKE_PKI) + " '" + dir + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("make-pki failed");
  return {dir + "/ca.pem", ReadText(dir + "/server.pem"), ReadText(dir + "/server.key")};
}

MHD_Result AddHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  static_cast<SeenRequest*>(cls)->headers[key] = value ? value : "";
  return MHD_YES;
}

std::string QueryValue(const std::string& target, const std::string& key) {
  const size_t at = target.find(key + "=");
  if (at == std::string::npos) return {};
  return target.substr(at + key.size() + 1, target.find('&', at) - at - key.size() - 1);
}

ssize_t CutReader(void*, uint64_t pos, char* buf, size_t max) {
  if (pos >= 300) return MHD_CONTENT_READER_END_WITH_ERROR;
  const size_t n = std::min<size_t>(max, 300 - pos);
  std::memset(buf, 'c', n);
  return static_cast<ssize_t>(n);
}

ssize_t StallReader(void* cls, uint64_t pos, char* buf, size_t max) {
  if (pos == 0 && max >= 10) {
    std::memcpy(buf, "0123456789", 10);
    return 10;
  }
  auto* server = static_cast<HttpsTestServer*>(cls);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!server->Stopping() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return MHD_CONTENT_READER_END_WITH_ERROR;
}

struct Filler {
  uint64_t size;
};
ssize_t FillReader(void* cls, uint64_t pos, char* buf, size_t max) {
  const uint64_t size = static_cast<Filler*>(cls)->size;
  if (pos >= size) return MHD_CONTENT_READER_END_OF_STREAM;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(max, size - pos));
  std::memset(buf, 'b', n);
  return static_cast<ssize_t>(n);
}
void FreeFiller(void* cls) { delete static_cast<Filler*>(cls); }

MHD_Response* FromBytes(const void* data, size_t size) {
  return MHD_create_response_from_buffer(size, const_cast<void*>(data), MHD_RESPMEM_MUST_COPY);
}

void* LogUri(void*, const char* uri, MHD_Connection*) { return new std::string(uri); }

MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char*, const char*,
                     const char* version, const char*, size_t*, void** state) {
  auto* target = static_cast<std::string*>(*state);
  const int status = static_cast<HttpsTestServer*>(cls)->Answer(connection, *target, version);
  return status == 0 ? MHD_NO : MHD_YES;
}

void OnCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
  delete static_cast<std::string*>(*state);
  *state = nullptr;
}

}  // namespace

const TestPki& TrustedPki() {
  static const TestPki pki = MakePki("trusted");
  return pki;
}

const TestPki& UntrustedPki() {
  static const TestPki pki = MakePki("untrusted");
  return pki;
}

HttpsTestServer::HttpsTestServer(const TestPki& pki) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  daemon_ = MHD_start_daemon(
      MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_TLS, 0, nullptr,
      nullptr, OnRequest, this, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_HTTPS_MEM_KEY,
      pki.server_key_pem.c_str(), MHD_OPTION_HTTPS_MEM_CERT, pki.server_cert_pem.c_str(),
      MHD_OPTION_URI_LOG_CALLBACK, LogUri, nullptr, MHD_OPTION_NOTIFY_COMPLETED, OnCompleted,
      nullptr, MHD_OPTION_END);
  if (!daemon_) throw std::runtime_error("test server did not start");
  port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
}

HttpsTestServer::~HttpsTestServer() {
  stopping_ = true;
  MHD_stop_daemon(daemon_);
}

std::string HttpsTestServer::Base() const { return "https://127.0.0.1:" + std::to_string(port_); }

void HttpsTestServer::SetChartBody(std::vector<uint8_t> body) {
  std::lock_guard<std::mutex> lock(mutex_);
  chart_body_ = std::move(body);
}

std::vector<SeenRequest> HttpsTestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int HttpsTestServer::Answer(MHD_Connection* connection, const std::string& target,
                            const char* version) {
  SeenRequest seen{target, version, {}};
  MHD_get_connection_values(connection, MHD_HEADER_KIND, AddHeader, &seen);
  std::vector<uint8_t> chart_body;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(seen);
    chart_body = chart_body_;
  }
  const std::string path = target.substr(0, target.find('?'));
  unsigned status = MHD_HTTP_OK;
  MHD_Response* response = nullptr;
  if (path == "/chart") {
    response = FromBytes(chart_body.data(), chart_body.size());
  } else if (path.rfind("/echo", 0) == 0) {
    response = FromBytes(target.data(), target.size());
  } else if (path == "/status404") {
    status = MHD_HTTP_NOT_FOUND;
    response = FromBytes("no such chart", 13);
  } else if (path == "/redirect") {
    status = MHD_HTTP_FOUND;
    response = FromBytes("moved", 5);
    MHD_add_response_header(response, "Location", "/echo?from=redirect");
  } else if (path == "/cut") {
    response = MHD_create_response_from_callback(1000, 4096, CutReader, nullptr, nullptr);
  } else if (path == "/stall") {
    response = MHD_create_response_from_callback(1000, 4096, StallReader, this, nullptr);
  } else if (path == "/big" || path == "/big-unannounced") {
    const uint64_t size = std::strtoull(QueryValue(target, "n").c_str(), nullptr, 10);
    const uint64_t announced = path == "/big" ? size : MHD_SIZE_UNKNOWN;
    response = MHD_create_response_from_callback(announced, 65536, FillReader, new Filler{size},
                                                 FreeFiller);
  } else {
    status = MHD_HTTP_NOT_FOUND;
    response = FromBytes("", 0);
  }
  const MHD_Result queued = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return queued == MHD_YES ? 1 : 0;
}

uint16_t UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace qr::testing
