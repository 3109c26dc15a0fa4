// One client connection: reads requests, answers each in turn (keep-alive and pipelining), and
// refuses malformed ones with chartd's own one-line answer.
#include "http_connection.h"

#include "http_answer.h"
#include "http_response.h"

namespace chartd {
namespace {

using Clock = std::chrono::steady_clock;

HttpAnswer Refusal(int status, const std::string& reason) {
  return HttpAnswer{status, "text/plain; charset=utf-8", reason + "\n", Caching::kNoStore, {}};
}

}  // namespace

HttpConnection::HttpConnection(int fd, gnutls_certificate_credentials_t credentials,
                               const SessionTickets* tickets, std::string client, bool access_log)
    : transport_(fd, credentials, tickets), client_(std::move(client)), access_log_(access_log) {}

bool HttpConnection::TakeAnswered() {
  const bool answered = answered_;
  answered_ = false;
  return answered;
}

void HttpConnection::Queue(std::string bytes, bool final_answer) {
  out_ = std::move(bytes);
  sent_ = 0;
  final_pending_ = final_answer;
}

// Answers the request at the start of in_ when it is complete; false when more bytes are
// needed first.
bool HttpConnection::Produce() {
  if (in_.size() < kMaxHeadBytes && in_.find('\n', scanned_) == std::string::npos) {
    scanned_ = in_.size();
    return false;
  }
  const HeadReading reading = ReadRequestHead(in_);
  if (reading.state == HeadReading::State::kNeedMore) {
    scanned_ = in_.size();
    return false;
  }
  const RequestHead& head = reading.head;
  record_.method = head.method;
  record_.target = head.target;
  HttpAnswer answer;
  size_t consumed = 0;
  if (reading.state == HeadReading::State::kRefused) {
    answer = Refusal(reading.status, reading.reason);
    record_.target = in_.substr(0, in_.find('\n'));  // the log shows what was refused
    close_after_ = true;  // where this request ends is unknown, so nothing after it is read
  } else if (std::optional<HttpAnswer> refused = RefuseBeforeBody(head)) {
    answer = std::move(*refused);
    const bool body_unread = head.transfer_encoding || head.content_length.value_or(0) > 0;
    close_after_ = body_unread || !head.keep_alive;
    consumed = reading.length;
  } else {
    const size_t body_length = static_cast<size_t>(head.content_length.value_or(0));
    if (in_.size() < reading.length + body_length) {
      if (!head.expect_continue || continue_sent_) return false;
      continue_sent_ = true;
      Queue(kContinueResponse, false);
      return true;
    }
    answer = AnswerRequest(head, std::string_view(in_).substr(reading.length, body_length));
    close_after_ = !head.keep_alive;
    consumed = reading.length + body_length;
  }
  const BodySent body = head.method == "HEAD" ? BodySent::kNo : BodySent::kYes;
  Queue(FormatResponse(answer, body, close_after_ ? AfterAnswer::kClose : AfterAnswer::kKeepOpen),
        true);
  record_.status = answer.status;
  record_.body_bytes = body == BodySent::kYes ? answer.body.size() : 0;
  in_.erase(0, close_after_ ? in_.size() : consumed);
  scanned_ = 0;
  continue_sent_ = false;
  return true;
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
  if (const Io shake = transport_.Handshake(); shake != Io::kDone) return shake;
  while (true) {
    if (draining_) return Drain();
    if (sent_ < out_.size()) {
      if (const Io wrote = transport_.Send(out_, sent_); wrote != Io::kDone) return wrote;
      out_.clear();
      sent_ = 0;
      if (final_pending_) {
        answered_ = true;
        if (access_log_) {
          record_.client = client_;
          record_.micros =
              std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_)
                  .count();
          WriteAccessLine(record_);
        }
        record_ = AccessRecord{};
        if (close_after_) {
          transport_.EndSending();
          draining_ = true;
          continue;
        }
        // Back to the event loop after each answer, unless the next request is already read
        // (pipelined): a client that asks again at once must not keep the worker from others.
        if (in_.empty() && !transport_.HasBuffered()) return Io::kWantRead;
      }
    }
    if (Produce()) continue;
    const bool fresh = in_.empty();
    if (const Io got = transport_.Receive(in_); got != Io::kDone) return got;
    if (fresh) started_ = Clock::now();
  }
}

}  // namespace chartd
