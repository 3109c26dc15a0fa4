// The parameters of a chart request and how they are read from the query and the form body.
#include "chart_request.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <optional>

#include "percent_decode.h"

namespace chartd {
namespace {

constexpr std::array<std::string_view, 5> kKeys = {"cht", "chs", "choe", "chld", "chl"};
enum KeyIndex { kCht, kChs, kChoe, kChld, kChl };

// The raw (still percent-encoded) value of each known key, when present.
using RawValues = std::array<std::optional<std::string_view>, kKeys.size()>;

// Adds the known keys of one form (the query or the body) to `raw`; `source` names it in errors.
std::optional<std::string> CollectKnownKeys(std::string_view form, const char* source,
                                            RawValues& raw) {
  std::string_view query = form;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    const std::optional<std::string> key = PercentDecode(pair.substr(0, eq));
    if (!key) {
      return std::string(source) + ": a key has a bad percent-escape (use %XX, two hex digits)";
    }
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    for (size_t k = 0; k < kKeys.size(); ++k) {
      if (*key != kKeys[k]) continue;
      if (raw[k]) return std::string(kKeys[k]) + ": given more than once";
      raw[k] = value;
    }
  }
  return std::nullopt;
}

// Parses a whole number of decimal digits; larger values than any limit here read as 99999,
// so that they are refused as out of range. Anything but digits is nullopt.
std::optional<int> ParseSmallNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), 99999);
  }
  return value;
}

std::optional<std::string> ReadSize(std::string_view chs, ChartRequest& request) {
  const size_t x = chs.find('x');
  const std::optional<int> width = ParseSmallNumber(chs.substr(0, x));
  const std::optional<int> height =
      x == std::string_view::npos ? std::nullopt : ParseSmallNumber(chs.substr(x + 1));
  if (!width || !height) return "chs: must be WIDTHxHEIGHT in whole pixels, for example 150x150";
  if (*width < 1 || *width > kMaxSide || *height < 1 || *height > kMaxSide) {
    return "chs: width and height must each be from 1 to 1000 pixels";
  }
  if (*width * *height > kMaxPixels) {
    return "chs: " + std::to_string(*width) + "x" + std::to_string(*height) + " is " +
           std::to_string(*width * *height) + " pixels; at most 300000 are allowed";
  }
  request.width = *width;
  request.height = *height;
  return std::nullopt;
}

std::optional<std::string> ReadEncoding(std::string_view choe, ChartRequest& request) {
  // Character set names are case-insensitive.
  const auto is = [&](const char* name) {
    return choe.size() == std::char_traits<char>::length(name) &&
           strncasecmp(choe.data(), name, choe.size()) == 0;
  };
  if (is("UTF-8")) {
    request.encoding = TextEncoding::kUtf8;
  } else if (is("ISO-8859-1")) {
    request.encoding = TextEncoding::kIso8859_1;
  } else if (is("Shift_JIS")) {
    request.encoding = TextEncoding::kShiftJis;
  } else {
    return "choe: unsupported encoding; use UTF-8, ISO-8859-1 or Shift_JIS";
  }
  return std::nullopt;
}

std::optional<std::string> ReadLevelAndMargin(std::string_view chld, ChartRequest& request) {
  static constexpr std::string_view kLevels = "LMQH";
  const size_t level = chld.empty() ? std::string_view::npos : kLevels.find(chld[0]);
  if (level == std::string_view::npos || (chld.size() > 1 && chld[1] != '|')) {
    return "chld: must be a level L, M, Q or H, optionally followed by |margin";
  }
  request.level = static_cast<EcLevel>(level);
  if (chld.size() > 1) {
    const std::optional<int> margin = ParseSmallNumber(chld.substr(2));
    if (!margin || *margin > kMaxMargin) {
      return "chld: margin must be a whole number of modules from 0 to 20";
    }
    request.margin = *margin;
  }
  return std::nullopt;
}

// Percent-decodes the value of one key, or says which key has a bad escape.
std::optional<std::string> Decode(KeyIndex key, std::string_view raw, std::string& error) {
  std::optional<std::string> value = PercentDecode(raw);
  if (!value) error = std::string(kKeys[key]) + ": bad percent-escape (use %XX, two hex digits)";
  return value;
}

}  // namespace

Result<ChartRequest> ParseChartForm(std::string_view query, std::string_view body) {
  RawValues raw;
  for (auto [form, source] : {std::pair{query, "query"}, std::pair{body, "body"}}) {
    if (std::optional<std::string> error = CollectKnownKeys(form, source, raw)) {
      return Result<ChartRequest>::Fail(*error);
    }
  }
  ChartRequest request;
  std::string error;
  std::optional<std::string> value;
  if (!raw[kCht]) return Result<ChartRequest>::Fail("cht: missing; it must be qr");
  if (!(value = Decode(kCht, *raw[kCht], error))) return Result<ChartRequest>::Fail(error);
  if (*value != "qr") return Result<ChartRequest>::Fail("cht: unsupported chart type; only qr");

  if (!raw[kChs])
    return Result<ChartRequest>::Fail("chs: missing; give WIDTHxHEIGHT, e.g. 150x150");
  if (!(value = Decode(kChs, *raw[kChs], error))) return Result<ChartRequest>::Fail(error);
  if (auto why = ReadSize(*value, request)) return Result<ChartRequest>::Fail(*why);

  if (raw[kChoe]) {
    if (!(value = Decode(kChoe, *raw[kChoe], error))) return Result<ChartRequest>::Fail(error);
    if (auto why = ReadEncoding(*value, request)) return Result<ChartRequest>::Fail(*why);
  }
  if (raw[kChld]) {
    if (!(value = Decode(kChld, *raw[kChld], error))) return Result<ChartRequest>::Fail(error);
    if (auto why = ReadLevelAndMargin(*value, request)) return Result<ChartRequest>::Fail(*why);
  }

  if (!raw[kChl] || raw[kChl]->empty()) {
    return Result<ChartRequest>::Fail("chl: missing or empty; give the text to encode");
  }
  if (!(value = Decode(kChl, *raw[kChl], error))) return Result<ChartRequest>::Fail(error);
  request.text = std::move(*value);
  return Result<ChartRequest>::Ok(std::move(request));
}

char EcLevelLetter(EcLevel level) { return "LMQH"[static_cast<int>(level)]; }

const char* TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kIso8859_1:
      return "ISO-8859-1";
    case TextEncoding::kShiftJis:
      return "Shift_JIS";
  }
  return "";
}

}  // namespace chartd
