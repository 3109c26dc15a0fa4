// One client connection: reads requests, answers each in turn (keep-alive and pipelining), and
// refuses malformed ones with chartd's own one-line answer.
#pragma once

#include <chrono>
#include <string>

#include "access_log.h"
#include "connection_transport.h"
#include "http_request_head.h"

namespace chartd {

class HttpConnection {
 public:
  HttpConnection(int fd, gnutls_certificate_credentials_t credentials,
                 const SessionTickets* tickets, std::string client, bool access_log);

  // Reads, answers and writes as far as the socket allows; then says what to wait for, or
  // kClosed when the connection is done.
  Io Advance();
  // True once per answer that went out in full: the connection's deadline starts again.
  bool TakeAnswered();
  int fd() const { return transport_.fd(); }
  const std::string& client() const { return client_; }

 private:
  bool Produce();
  Io Drain();
  void Queue(std::string bytes, bool final_answer);

  ConnectionTransport transport_;
  std::string client_;
  bool access_log_;
  std::string in_;
  size_t scanned_ = 0;  // bytes of in_ already seen without a line end
  std::string out_;
  size_t sent_ = 0;
  bool close_after_ = false;
  bool continue_sent_ = false;
  bool final_pending_ = false;
  bool answered_ = false;
  size_t drained_ = 0;  // bytes read and dropped after the last answer
  bool draining_ = false;
  std::chrono::steady_clock::time_point started_;
  AccessRecord record_;
};

}  // namespace chartd
