// MakeQrPicture: the whole road from typed text and size to the JPEG bytes to show, and, when
// there are none, the one line that says why.
#pragma once

#include <cstdint>
#include <string>

#include "base/text_bytes.h"
#include "qr/fetch_url.h"

namespace qr {

// Asks the chart service at chart_base; empty when any step fails. The text is ANSI (as the
// program's Text is) or UTF-16 (as the edit box holds it, every character kept).
base::Bytes MakeQrPicture(const base::Text& text, int32_t width, int32_t height,
                          const base::Text& chart_base, const FetchOptions& options);
base::Bytes MakeQrPicture(const base::WideText& text, int32_t width, int32_t height,
                          const base::Text& chart_base, const FetchOptions& options);

// The conversion half: a fetched answer to JPEG bytes (colour, quality 75, optimised Huffman
// tables, no smoothing) by way of two private temporary files, both removed before it returns.
base::Bytes AnswerToJpeg(const base::Bytes& answer);

// The picture for the box, or why there is none.
struct QrPicture {
  base::Bytes jpeg;
  // When jpeg is empty: one line in UTF-8 that names the service (host and port only, never
  // the text, which may be private) and says what failed, with curl's words, the HTTP status or
  // the service's own reason.
  std::string why_empty;
};

// AnswerToJpeg of what was fetched, with the reason when it gives nothing.
QrPicture PictureFromAnswer(const FetchAnswer& answer);

}  // namespace qr
