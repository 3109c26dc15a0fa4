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

namespace kestrune {

Bytes MakeQrPicture(const Text& text, int32_t width, int32_t height, const Text& chart_base,
                    const FetchOptions& options) {
  return MakeQrPicture(AnsiToUtf16(text), width, height, chart_base, options);
}

Bytes MakeQrPicture(const WideText& text, int32_t width, int32_t height, const Text& chart_base,
                    const FetchOptions& options) {
  return AnswerToJpeg(FetchUrl(BuildRequestAddress(chart_base, text, width, height), options));
}

Bytes AnswerToJpeg(const Bytes& answer) {
  if (answer.empty()) return {};  // nothing to convert: no file is made at all
  const TempFile data;
  const TempFile jpeg;
  if (data.Path().empty() || jpeg.Path().empty()) return {};
  {
    // The file was just created empty; opening it without truncation keeps ext4 from flushing
    // it to disk on close.
    const UniqueFile file = OpenFile(data.Path(), GENERIC_WRITE, OPEN_EXISTING);
    if (!file || !WriteAll(file.get(), answer.data(), answer.size())) return {};
  }
  const int result = ConvertToJpeg(data.Path(), jpeg.Path(), JpegColour::kColour, 75,
                                   HuffmanTables::kOptimized, 0);
  if (result != kConvertDone) return {};
  return ReadWholeFile(jpeg.Path(), std::numeric_limits<size_t>::max()).value_or(Bytes());
}

}  // namespace kestrune
