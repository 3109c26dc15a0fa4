// Splitting a text's bytes into numeric, alphanumeric, 8-bit and Kanji segments so that the
// QR data bits, ECI designator included, are as few as possible.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "chart_request.h"

namespace chartd {

enum class QrMode { kNumeric, kAlphanumeric, kByte, kKanji };

struct QrSegment {
  QrMode mode;
  std::string_view bytes;  // a slice of the text; Kanji characters are two Shift_JIS bytes each
  int Characters() const;
};

struct QrPlan {
  std::optional<int> eci;  // the ECI designator, when a byte segment needs one
  std::vector<QrSegment> segments;
  long bits = 0;  // data bits: designator, every segment's header and content
};

// The value of a character in alphanumeric mode, or -1 when the mode has no such character.
int AlphanumericCode(char c);

// Bits of a segment's character count; versions 1-9, 10-26 and 27-40 each share one width.
int CountBits(QrMode mode, int version);

// The plan with the fewest bits for a symbol of `version`'s group. `bytes` are in `encoding`;
// Kanji mode is used only for Shift_JIS. Text that is not plain ASCII in a byte segment gets
// designator 26 (UTF-8) or 20 (Shift_JIS); ISO-8859-1 is what readers assume and gets none.
QrPlan PlanSegments(std::string_view bytes, TextEncoding encoding, int version);

}  // namespace chartd
