// The parameters of a chart request and how they are read from the query and the form body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chartd {

enum class TextEncoding { kUtf8, kIso8859_1, kShiftJis };
enum class EcLevel { kL, kM, kQ, kH };
enum class OutputFormat { kPng, kSvg, kGif, kValidate };

inline constexpr int kMaxSide = 1000;
inline constexpr int kMaxPixels = 300000;
inline constexpr int kMaxMargin = 20;

struct ChartRequest {
  int width = 0;
  int height = 0;
  TextEncoding encoding = TextEncoding::kUtf8;
  EcLevel level = EcLevel::kL;
  int margin = 4;
  std::string text;  // UTF-8 as received, not yet converted to `encoding`
  OutputFormat format = OutputFormat::kPng;
};

struct ChartForm {
  ChartRequest request;
  std::vector<std::string> errors;  // one line each, in key order; empty when all is well
};

// Reads cht, chs, choe, chld, chl and chof (in any order, form-decoded) from a raw query string
// such as "cht=qr&chs=150x150&chl=hello" and a form body of the same shape (empty for GET).
// Other keys are ignored; a key given twice, in one or across both, is refused. Each key is
// checked on its own, so every fault is reported; each error names its key.
ChartForm ParseChartForm(std::string_view query, std::string_view body);

char EcLevelLetter(EcLevel level);
const char* TextEncodingName(TextEncoding encoding);

}  // namespace chartd
