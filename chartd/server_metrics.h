// What chartd counts while it serves, and its Prometheus text form for GET /metrics: answers by
// status and format, a latency histogram, bytes sent, open connections and refused ones.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "answer_cache.h"

namespace chartd {

enum class Refusal {
  kPerClientLimit,      // closed at once: the client's address holds too many connections
  kGreetingTimeout,     // no handshake or no first request byte within the greeting time
  kRequestTimeout,      // idle, or no complete request within --timeout
  kEvictedAtLimit,      // waiting for a request when a new connection needed the slot
  kSlowRequestAtLimit,  // sending its request too slowly when a new connection needed the slot
  kOutOfDescriptors,    // accept failed for want of file descriptors
  kCount
};

class ServerMetrics {
 public:
  // One answer that went out in full: its status, its Content-Type, the bytes of the whole
  // answer (head and body) and the time from its request's first byte.
  void CountAnswer(int status, std::string_view content_type, size_t bytes, double seconds);
  void CountRefusal(Refusal reason);
  // The exposition text; `open_connections` is the server's count at this moment, `answers`
  // the answer cache when there is one.
  std::string Format(size_t open_connections, const AnswerCache* answers = nullptr) const;

  static constexpr std::array<int, 13> kStatuses = {200, 304, 400, 404, 405, 411, 413,
                                                    414, 415, 431, 500, 503, 505};
  static constexpr std::array<std::string_view, 5> kFormats = {"png", "svg", "gif", "text",
                                                               "other"};
  static constexpr std::array<double, 13> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                      0.25,  0.5,    1,     2.5,  5,     10};

 private:
  using Counter = std::atomic<uint64_t>;
  // The last status row counts any status not listed.
  std::array<std::array<Counter, kFormats.size()>, kStatuses.size() + 1> answers_{};
  std::array<Counter, kBuckets.size() + 1> latency_{};  // per bucket, the last one beyond all
  Counter latency_micros_{0};
  Counter bytes_{0};
  std::array<Counter, static_cast<size_t>(Refusal::kCount)> refusals_{};
};

}  // namespace chartd
