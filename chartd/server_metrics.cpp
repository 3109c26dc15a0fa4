// chartd's counters and their Prometheus text exposition.
#include "server_metrics.h"

#include <algorithm>
#include <cstdio>

namespace chartd {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Refusal::kCount)> kRefusalNames = {
    "per_client_limit", "greeting_timeout", "request_timeout", "evicted_at_limit",
    "out_of_file_descriptors"};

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

std::string ServerMetrics::Format(size_t open_connections) const {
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
  return out;
}

}  // namespace chartd
