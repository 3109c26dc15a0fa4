// Feeds arbitrary bytes as what a connection received: the request head is read, and a
// complete request is answered and written out. A refusal must carry a status and a one-line
// reason; every response must have exactly one header block, with nothing a client could take
// for the end of a header inside it.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "http_answer.h"
#include "http_request_head.h"
#include "http_response.h"

namespace {

void CheckResponse(const chartd::HttpAnswer& answer) {
  const std::string response =
      chartd::FormatResponse(answer, chartd::BodySent::kYes, chartd::AfterAnswer::kKeepOpen);
  const size_t head_end = response.find("\r\n\r\n");
  if (head_end == std::string::npos || response.size() != head_end + 4 + answer.body.size()) {
    std::abort();
  }
  // Inside the head, CR comes only before LF, and no other control byte stands.
  for (size_t i = 0; i < head_end; ++i) {
    const auto byte = static_cast<unsigned char>(response[i]);
    if (byte == '\r' && response[i + 1] == '\n') {
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view received(reinterpret_cast<const char*>(data), size);
  const chartd::HeadReading reading = chartd::ReadRequestHead(received);
  switch (reading.state) {
    case chartd::HeadReading::State::kNeedMore:
      if (size >= chartd::kMaxHeadBytes) std::abort();
      return 0;
    case chartd::HeadReading::State::kRefused:
      if (reading.status < 400 || reading.reason.empty() ||
          reading.reason.find('\n') != std::string::npos) {
        std::abort();
      }
      return 0;
    case chartd::HeadReading::State::kComplete:
      break;
  }
  if (reading.length > size) std::abort();
  if (std::optional<chartd::HttpAnswer> refused = chartd::RefuseBeforeBody(reading.head)) {
    CheckResponse(*refused);
    return 0;
  }
  const std::string_view body =
      received.substr(reading.length, reading.head.content_length.value_or(0));
  CheckResponse(chartd::AnswerRequest(reading.head, body));
  return 0;
}
