// One client connection: reads requests, answers each in turn (keep-alive and pipelining), and
// refuses malformed ones with chartd's own one-line answer.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "access_log.h"
#include "connection_transport.h"
#include "http_answer.h"
#include "http_request_head.h"
#include "http_response.h"
#include "server_metrics.h"

namespace chartd {

// What a listening socket serves.
enum class Endpoint { kCharts, kChartsAndMetrics, kMetricsOnly };

// What the connections of one listening socket share with the server.
struct ServeSettings {
  AccessLog access_log = AccessLog::kOff;
  Endpoint endpoint = Endpoint::kCharts;
  ServerMetrics* metrics = nullptr;             // counts every answer when set
  std::function<std::string()> metrics_text;    // the body of GET /metrics
  const std::atomic<bool>* stopping = nullptr;  // once true, every answer closes its connection
  bool defer_costly = false;       // costly charts are handed back to the server (Io::kDeferred)
  AnswerCache* answers = nullptr;  // recent pictures, when kept
};

class HttpConnection {
 public:
  // `client` ("127.0.0.1:53122") is what the access log shows; `settings` outlive the connection.
  HttpConnection(base::UniqueFd fd, TlsSettings tls, std::string client,
                 const ServeSettings* settings);

  // Reads, answers and writes as far as the socket allows; then says what to wait for, or
  // kClosed when the connection is done, or kDeferred when a costly answer waits for TakeJob's
  // job to be run and its result to be given to Deliver.
  Io Advance();
  std::function<HttpAnswer()> TakeJob();
  // The answer of the deferred request; afterwards Advance sends it.
  void Deliver(HttpAnswer answer);
  // True once per answer that went out in full: the connection's deadline starts again.
  bool TakeAnswered();
  // True from the first byte of a request on: the connection has greeted.
  bool greeted() const { return greeted_; }
  // True when nothing is under way: no request partly read, no answer pending or being sent.
  bool AwaitingRequest() const;
  // The bytes of the request under way (or of requests after it) received so far.
  size_t buffered_request_bytes() const { return in_.size(); }
  int fd() const { return transport_.fd(); }
  const std::string& client() const { return client_; }

 private:
  enum class Step { kNeedMore, kAnswered, kDeferred };
  Step Produce();
  bool HeadMayBeSettled();
  void Finish(const HttpAnswer& answer, BodySent body, size_t consumed);
  void Record();
  Io Drain();
  void Queue(std::string bytes, bool final_answer);

  ConnectionTransport transport_;
  std::string client_;
  const ServeSettings* settings_;
  std::string in_;
  // The request head at the start of in_: bytes already scanned for its line ends, the line
  // ends found, and whether it is whole (its body may still be coming).
  size_t scanned_ = 0;
  size_t line_ends_ = 0;
  bool head_whole_ = false;
  std::string out_;
  size_t sent_ = 0;
  bool close_after_ = false;
  bool continue_sent_ = false;
  bool final_pending_ = false;
  bool answered_ = false;
  bool greeted_ = false;
  size_t drained_ = 0;  // bytes read and dropped after the last answer
  bool draining_ = false;
  // A deferred request: its job, and how its answer is to be finished.
  std::function<HttpAnswer()> job_;
  bool deferred_ = false;
  BodySent deferred_body_ = BodySent::kYes;
  size_t deferred_consumed_ = 0;
  std::chrono::steady_clock::time_point started_;
  AccessRecord record_;
};

}  // namespace chartd
