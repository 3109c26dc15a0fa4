// Feeds arbitrary query strings to AnswerChart, the answer to GET /chart, and checks that each
// answer is a PNG or a refusal with a reason.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  const chartd::HttpAnswer answer = chartd::AnswerChart(query);
  if (answer.status == 200) {
    if (answer.content_type != "image/png" || !answer.body.starts_with("\x89PNG\r\n\x1a\n")) {
      std::abort();
    }
  } else if ((answer.status != 400 && answer.status != 414) || answer.body.empty()) {
    std::abort();
  }
  return 0;
}
