// chartd's counters and their Prometheus text exposition.
#include "server_metrics.h"

#include <algorithm>
#include <cstdio>

namespace chartd {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Refusal::kCount)> kRefusalNames = {
    "per_client_limit", "greeting_timeout",      "request_timeout",
    "evicted_at_limit", "slow_request_at_limit", "out_of_file_descriptors"};

size_t StatusRow(int status) {
  const auto* found =
      std::find(ServerMetrics::kStatuses.begin(), ServerMetrics::kStatuses.end(), status);
  return static_cast<size_t>(found - ServerMetrics::kStatuses.begin());
}

size_t FormatColumn(std::string_view content_type) {
  const std::string_view type = content_type.substr(0, content_type.find(';'));
  if (type == "image/png") return 0;
  if (type == "image/svg+xml") return 1;
  if (type == "image/gif") return 2;
  if (type == "text/plain") return 3;
  return 4;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

void Header(std::string& out, const char* name, const char* type, const char* help) {
  out.append("# HELP ").append(name).append(" ").append(help).append("\n");
  out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void AppendCacheFigures(std::string& out, const AnswerCache::Figures& cache) {
  Header(out, "chartd_answer_cache_lookups_total", "counter",
         "Pictures looked up in the answer cache, by whether it held them.");
  out.append("chartd_answer_cache_lookups_total{result=\"hit\"} ");
  out.append(std::to_string(cache.hits)).append("\n");
  out.append("chartd_answer_cache_lookups_total{result=\"miss\"} ");
  out.append(std::to_string(cache.misses)).append("\n");
  const uint64_t lookups = cache.hits + cache.misses;
  Header(out, "chartd_answer_cache_hit_ratio", "gauge",
         "Hits among all lookups since the start (0 before the first).");
  out.append("chartd_answer_cache_hit_ratio ")
      .append(Number(lookups == 0 ? 0.0 : static_cast<double>(cache.hits) / lookups))
      .append("\n");
  Header(out, "chartd_answer_cache_entries", "gauge", "Answers held in the cache now.");
  out.append("chartd_answer_cache_entries ").append(std::to_string(cache.entries)).append("\n");
  Header(out, "chartd_answer_cache_bytes", "gauge", "Bytes the cache holds now.");
  out.append("chartd_answer_cache_bytes ").append(std::to_string(cache.bytes)).append("\n");
  Header(out, "chartd_answer_cache_capacity_bytes", "gauge", "Bytes the cache may hold.");
  out.append("chartd_answer_cache_capacity_bytes ")
      .append(std::to_string(cache.capacity_bytes))
      .append("\n");
}

}  // namespace

void ServerMetrics::CountAnswer(int status, std::string_view content_type, size_t bytes,
                                double seconds) {
  ++answers_[StatusRow(status)][FormatColumn(content_type)];
  const auto bucket = std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds);
  ++latency_[static_cast<size_t>(bucket - kBuckets.begin())];
  latency_micros_ += static_cast<uint64_t>(std::max(0.0, seconds) * 1e6);
  bytes_ += bytes;
}

void ServerMetrics::CountRefusal(Refusal reason) { ++refusals_[static_cast<size_t>(reason)]; }

std::string ServerMetrics::Format(size_t open_connections, const AnswerCache* answers) const {
  std::string out;
  Header(out, "chartd_requests_total", "counter", "Answers sent in full, by status and format.");
  for (size_t row = 0; row < answers_.size(); ++row) {
    const std::string status = row < kStatuses.size() ? std::to_string(kStatuses[row]) : "other";
    for (size_t column = 0; column < kFormats.size(); ++column) {
      const uint64_t count = answers_[row][column];
      if (count == 0) continue;
      out.append("chartd_requests_total{status=\"").append(status).append("\",format=\"");
      out.append(kFormats[column]).append("\"} ").append(std::to_string(count)).append("\n");
    }
  }
  Header(out, "chartd_request_duration_seconds", "histogram",
         "Time from a request's first byte to the end of its answer.");
  uint64_t cumulative = 0;
  for (size_t i = 0; i < latency_.size(); ++i) {
    cumulative += latency_[i];
    const std::string bound = i < kBuckets.size() ? Number(kBuckets[i]) : "+Inf";
    out.append("chartd_request_duration_seconds_bucket{le=\"").append(bound).append("\"} ");
    out.append(std::to_string(cumulative)).append("\n");
  }
  out.append("chartd_request_duration_seconds_sum ")
      .append(Number(static_cast<double>(latency_micros_.load()) / 1e6))
      .append("\n");
  out.append("chartd_request_duration_seconds_count ").append(std::to_string(cumulative));
  out.append("\n");
  Header(out, "chartd_sent_bytes_total", "counter", "Bytes of HTTP answers sent, heads included.");
  out.append("chartd_sent_bytes_total ").append(std::to_string(bytes_.load())).append("\n");
  Header(out, "chartd_open_connections", "gauge", "Client connections open now.");
  out.append("chartd_open_connections ").append(std::to_string(open_connections)).append("\n");
  Header(out, "chartd_refused_connections_total", "counter",
         "Connections closed by chartd before or between requests, by reason.");
  for (size_t i = 0; i < refusals_.size(); ++i) {
    out.append("chartd_refused_connections_total{reason=\"").append(kRefusalNames[i]);
    out.append("\"} ").append(std::to_string(refusals_[i].load())).append("\n");
  }
  if (answers != nullptr) AppendCacheFigures(out, answers->figures());
  return out;
}

}  // namespace chartd
