// Fetch, write the answer to a private temporary file, convert it into a second one, read that
// back. Unique names in the temporary folder: a user's own files are never touched, and an
// unwritable program folder does not matter.
#include "qr/make_qr_picture.h"

#include <limits>

#include "base/code_page.h"
#include "qr/convert_to_jpeg.h"
#include "qr/request_address.h"
#include "qr/temp_file.h"
#include "qr/whole_file.h"

namespace qr {
namespace {

constexpr size_t kMaxReasonBytes = 200;

// The JPEG, or nothing with `why` said.
base::Bytes ConvertAnswer(const base::Bytes& answer, std::string& why) {
  const TempFile data;
  const TempFile jpeg;
  if (data.Path().empty() || jpeg.Path().empty()) {
    why = "no temporary file could be made in the temporary folder";
    return {};
  }
  {
    // The file was just created empty; opening it without truncation keeps ext4 from flushing
    // it to disk on close.
    const UniqueFile file = OpenFile(data.Path(), GENERIC_WRITE, OPEN_EXISTING);
    if (!file || !WriteAll(file.get(), answer.data(), answer.size())) {
      why = "the answer could not be written to a temporary file";
      return {};
    }
  }
  const int result = ConvertToJpeg(data.Path(), jpeg.Path(), JpegColour::kColour, 75,
                                   HuffmanTables::kOptimized, 0);
  if (result == kConvertNotPicture) {
    why =
        "the answer (" + std::to_string(answer.size()) + " bytes) is no picture the program reads";
    return {};
  }
  if (result != kConvertDone) {
    why = "the JPEG could not be written to a temporary file";
    return {};
  }
  std::optional<base::Bytes> bytes = ReadWholeFile(jpeg.Path(), std::numeric_limits<size_t>::max());
  if (!bytes || bytes->empty()) why = "the JPEG could not be read back";
  return bytes.value_or(base::Bytes());
}

// Another's words on one line of bounded length: control bytes become spaces.
std::string OneLine(std::string words) {
  if (words.size() > kMaxReasonBytes) words.resize(kMaxReasonBytes);
  for (char& c : words) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return words;
}

std::string Refusal(const FetchAnswer& answer) {
  std::string refusal = "the service refused the request (HTTP " + std::to_string(answer.status);
  if (!answer.status_reason.empty()) refusal += ": " + OneLine(answer.status_reason);
  return refusal + ")";
}

// What failed: how the fetch ended first, then what the service said, then the conversion.
std::string WhatFailed(const FetchAnswer& answer, const std::string& conversion) {
  if (answer.body.empty() && !answer.failure.empty()) return answer.failure;
  std::string what;
  if (answer.status >= 400) {
    what = Refusal(answer);
  } else if (answer.body.empty()) {
    what = "the service's answer was empty (HTTP " + std::to_string(answer.status) + ")";
  } else {
    what = conversion;
  }
  if (!answer.failure.empty()) what += "; " + answer.failure;
  return what;
}

}  // namespace

base::Bytes MakeQrPicture(const base::Text& text, int32_t width, int32_t height,
                          const base::Text& chart_base, const FetchOptions& options) {
  return MakeQrPicture(base::AnsiToUtf16(text), width, height, chart_base, options);
}

base::Bytes MakeQrPicture(const base::WideText& text, int32_t width, int32_t height,
                          const base::Text& chart_base, const FetchOptions& options) {
  const base::Text address = BuildRequestAddress(chart_base, text, width, height);
  return PictureFromAnswer(FetchAnswerOf(address, options)).jpeg;
}

base::Bytes AnswerToJpeg(const base::Bytes& answer) {
  if (answer.empty()) return {};  // nothing to convert: no file is made at all
  std::string why;
  return ConvertAnswer(answer, why);
}

QrPicture PictureFromAnswer(const FetchAnswer& answer) {
  QrPicture picture;
  std::string conversion;
  if (!answer.body.empty()) picture.jpeg = ConvertAnswer(answer.body, conversion);
  if (picture.jpeg.empty()) {
    const std::string service = answer.service.empty() ? "the chart service" : answer.service;
    picture.why_empty = "no QR picture from " + service + ": " + WhatFailed(answer, conversion);
  }
  return picture;
}

}  // namespace qr
