// One client connection: reads requests, answers each in turn (keep-alive and pipelining), and
// refuses malformed ones with chartd's own one-line answer.
#include "http_connection.h"

namespace chartd {
namespace {

using Clock = std::chrono::steady_clock;

// Answers a pipelining client gets before the other ready connections have their turn.
constexpr int kAnswersPerTurn = 4;

HttpAnswer RefusalAnswer(int status, const std::string& reason) {
  return HttpAnswer{status, "text/plain; charset=utf-8", reason + "\n", Caching::kNoStore, {}, {}};
}

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

bool ServesMetrics(const ServeSettings& settings, const RequestHead& head) {
  return settings.endpoint != Endpoint::kCharts && PathOf(head.target) == "/metrics";
}

// The refusal that a request's head alone decides, so that its body is never read.
std::optional<HttpAnswer> RefuseEarly(const ServeSettings& settings, const RequestHead& head) {
  if (ServesMetrics(settings, head)) {
    if (head.method != "GET" && head.method != "HEAD") {
      HttpAnswer refused = RefusalAnswer(405, "method not allowed: /metrics answers GET and HEAD");
      refused.allow = "GET, HEAD";
      return refused;
    }
    if (head.transfer_encoding || head.content_length.value_or(0) > 0) {
      return RefusalAnswer(413, "body: only POST /chart takes a body");
    }
    return std::nullopt;
  }
  if (settings.endpoint == Endpoint::kMetricsOnly) {
    return RefusalAnswer(404, "not found: this address serves /metrics");
  }
  return RefuseBeforeBody(head);
}

}  // namespace

HttpConnection::HttpConnection(base::UniqueFd fd, TlsSettings tls, std::string client,
                               const ServeSettings* settings)
    : transport_(std::move(fd), std::move(tls)), client_(std::move(client)), settings_(settings) {}

bool HttpConnection::TakeAnswered() {
  const bool answered = answered_;
  answered_ = false;
  return answered;
}

bool HttpConnection::AwaitingRequest() const {
  return in_.empty() && out_.empty() && !deferred_ && !draining_ && !transport_.HasBuffered();
}

std::function<HttpAnswer()> HttpConnection::TakeJob() { return std::move(job_); }

void HttpConnection::Queue(std::string bytes, bool final_answer) {
  out_ = std::move(bytes);
  sent_ = 0;
  final_pending_ = final_answer;
}

// Whether reading the head now may settle it: its first line has just become whole (a bad
// request line is refused at once), a blank line that can end it has come, or it has outgrown
// its bound. Each byte that arrives is looked at once, so a head sent a line at a time costs
// about what one sent whole does, instead of being read again from its start at every line.
bool HttpConnection::HeadMayBeSettled() {
  if (in_.size() >= kMaxHeadBytes) return true;
  bool settled = false;
  for (size_t at = in_.find('\n', scanned_); at != std::string::npos; at = in_.find('\n', at + 1)) {
    const bool blank_line =
        (at >= 1 && in_[at - 1] == '\n') || (at >= 2 && in_[at - 1] == '\r' && in_[at - 2] == '\n');
    if (++line_ends_ == 1 || blank_line) settled = true;
  }
  scanned_ = in_.size();
  return settled;
}

// Answers the request at the start of in_ when it is complete, or hands it over as a job when
// it is costly; kNeedMore when more bytes are needed first.
HttpConnection::Step HttpConnection::Produce() {
  if (!head_whole_ && !HeadMayBeSettled()) return Step::kNeedMore;
  const HeadReading reading = ReadRequestHead(in_);
  if (reading.state == HeadReading::State::kNeedMore) return Step::kNeedMore;
  head_whole_ = true;  // the body may still be coming: no more scanning for the head's end
  const RequestHead& head = reading.head;
  record_.method = head.method;
  record_.target = head.target;
  const BodySent body_sent = head.method == "HEAD" ? BodySent::kNo : BodySent::kYes;
  if (reading.state == HeadReading::State::kRefused) {
    record_.target = in_.substr(0, in_.find('\n'));  // the log shows what was refused
    close_after_ = true;  // where this request ends is unknown, so nothing after it is read
    Finish(RefusalAnswer(reading.status, reading.reason), body_sent, in_.size());
    return Step::kAnswered;
  }
  if (std::optional<HttpAnswer> refused = RefuseEarly(*settings_, head)) {
    const bool body_unread = head.transfer_encoding || head.content_length.value_or(0) > 0;
    close_after_ = body_unread || !head.keep_alive;
    Finish(*refused, body_sent, reading.length);
    return Step::kAnswered;
  }
  const size_t body_length = static_cast<size_t>(head.content_length.value_or(0));
  if (in_.size() < reading.length + body_length) {
    if (!head.expect_continue || continue_sent_) return Step::kNeedMore;
    continue_sent_ = true;
    Queue(kContinueResponse, false);
    return Step::kAnswered;
  }
  const std::string_view body = std::string_view(in_).substr(reading.length, body_length);
  close_after_ = !head.keep_alive;
  const size_t consumed = reading.length + body_length;
  AnswerCache* const answers = settings_->answers;
  if (settings_->defer_costly && IsCostlyChart(head, body, answers)) {
    job_ = [head, body = std::string(body), answers] { return AnswerRequest(head, body, answers); };
    deferred_ = true;
    deferred_body_ = body_sent;
    deferred_consumed_ = consumed;
    return Step::kDeferred;
  }
  if (ServesMetrics(*settings_, head)) {
    Finish(HttpAnswer{200,
                      "text/plain; version=0.0.4; charset=utf-8",
                      settings_->metrics_text(),
                      Caching::kNoStore,
                      {},
                      {}},
           body_sent, consumed);
  } else {
    Finish(AnswerRequest(head, body, answers), body_sent, consumed);
  }
  return Step::kAnswered;
}

void HttpConnection::Deliver(HttpAnswer answer) {
  deferred_ = false;
  Finish(answer, deferred_body_, deferred_consumed_);
}

// Queues the answer's bytes and drops the request's from in_.
void HttpConnection::Finish(const HttpAnswer& answer, BodySent body, size_t consumed) {
  if (settings_->stopping != nullptr && *settings_->stopping) close_after_ = true;
  Queue(FormatResponse(answer, body, close_after_ ? AfterAnswer::kClose : AfterAnswer::kKeepOpen),
        true);
  record_.status = answer.status;
  record_.content_type = answer.content_type;
  record_.body_bytes = body == BodySent::kYes ? answer.body.size() : 0;
  record_.sent_bytes = out_.size();
  in_.erase(0, close_after_ ? in_.size() : consumed);
  scanned_ = 0;
  line_ends_ = 0;
  head_whole_ = false;
  continue_sent_ = false;
}

// Counts and logs the answer that just went out.
void HttpConnection::Record() {
  const auto elapsed = Clock::now() - started_;
  record_.client = client_;
  record_.micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  if (settings_->metrics != nullptr) {
    settings_->metrics->CountAnswer(record_.status, record_.content_type, record_.sent_bytes,
                                    std::chrono::duration<double>(elapsed).count());
  }
  if (settings_->access_log != AccessLog::kOff) WriteAccessLine(record_, settings_->access_log);
  record_ = AccessRecord{};
}

// After the last answer, what the client still sends is read and dropped until it closes (or
// a bound is reached), so that closing does not reset the connection under the unread answer.
Io HttpConnection::Drain() {
  constexpr size_t kDrainLimit = 256 * 1024;
  while (drained_ < kDrainLimit) {
    in_.clear();
    if (const Io got = transport_.Receive(in_); got != Io::kDone) return got;
    drained_ += in_.size();
  }
  return Io::kClosed;
}

Io HttpConnection::Advance() {
  if (deferred_) return Io::kDeferred;
  if (const Io shake = transport_.Handshake(); shake != Io::kDone) return shake;
  int answers_this_turn = 0;
  while (true) {
    if (draining_) return Drain();
    if (sent_ < out_.size()) {
      if (const Io wrote = transport_.Send(out_, sent_); wrote != Io::kDone) return wrote;
      out_.clear();
      sent_ = 0;
      if (final_pending_) {
        answered_ = true;
        Record();
        if (close_after_) {
          transport_.EndSending();
          draining_ = true;
          continue;
        }
        // Back to the event loop after each answer, unless the next request is already read
        // (pipelined): a client that asks again at once must not keep the worker from others.
        if (in_.empty() && !transport_.HasBuffered()) return Io::kWantRead;
        // A pipelining client gets a few answers a turn, then waits until the clients that
        // asked anew have been served.
        if (++answers_this_turn >= kAnswersPerTurn) return Io::kYield;
      }
    }
    switch (Produce()) {
      case Step::kAnswered:
        continue;
      case Step::kDeferred:
        return Io::kDeferred;
      case Step::kNeedMore:
        break;
    }
    const bool fresh = in_.empty();
    if (const Io got = transport_.Receive(in_); got != Io::kDone) return got;
    if (fresh) started_ = Clock::now();
    greeted_ = true;
  }
}

}  // namespace chartd
