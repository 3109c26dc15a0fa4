// Feeds arbitrary forms to AnswerChart, the answer to /chart: the bytes before the first
// newline are the query, the rest the POST body. Each answer must be a picture of the asked
// format, a validation report, or a refusal with a reason.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http_answer.h"

namespace {

bool IsPicture(const chartd::HttpAnswer& answer) {
  const std::string_view body = answer.body;
  if (answer.content_type == "image/png") return body.starts_with("\x89PNG\r\n\x1a\n");
  if (answer.content_type == "image/gif") return body.starts_with("GIF8");
  if (answer.content_type == "image/svg+xml") return body.starts_with("<svg ");
  return answer.content_type.starts_with("text/plain") && !body.empty();  // chof=validate
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view query = input.substr(0, newline);
  const std::string_view body =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const chartd::HttpAnswer answer = chartd::AnswerChart(query, body);
  if (answer.status == 200) {
    if (!IsPicture(answer)) std::abort();
  } else if ((answer.status != 400 && answer.status != 414) || !answer.body.ends_with("\n")) {
    std::abort();
  }
  return 0;
}
