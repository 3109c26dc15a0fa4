// The parameters of a chart request and how they are read from the query and the form body.
#include "chart_request.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <optional>

#include "base/percent_coding.h"

namespace chartd {
namespace {

// Turns the query and the form body of a chart request into a ChartRequest plus a list of error
// lines. ParseChartForm first sorts the raw values of both forms into one array indexed like
// kKeys, then walks that table, decoding each value and passing it to its reader. A reader returns
// nullopt after storing its result in the request, or the error text. The raw values are views
// into the caller's strings, so those must outlive the parse; the finished request owns its text.
constexpr size_t kKeyCount = 6;
// The raw (still percent-encoded) value of each known key, when present.
using RawValues = std::array<std::optional<std::string_view>, kKeyCount>;

// Parses a whole number of decimal digits; larger values than any limit here read as 99999,
// so that they are refused as out of range. Anything but digits is nullopt.
std::optional<int> ParseSmallNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // The cap is applied at every digit, so value * 10 + 9 is at most 999999 and a digit string of
    // any length cannot overflow int.
    value = std::min(value * 10 + (c - '0'), 99999);
  }
  return value;
}

std::optional<std::string> ReadSize(std::string_view chs, ChartRequest& request) {
  const size_t x = chs.find('x');
  const std::optional<int> width = ParseSmallNumber(chs.substr(0, x));
  // Without an x the width above is parsed from the whole string, so the height has to be the part
  // that fails. "150x" fails on its empty height, and "150x150x2" because "150x2" isn't all
  // digits.
  const std::optional<int> height =
      x == std::string_view::npos ? std::nullopt : ParseSmallNumber(chs.substr(x + 1));
  if (!width || !height) return "chs: must be WIDTHxHEIGHT in whole pixels, for example 150x150";
  if (*width < 1 || *width > kMaxSide || *height < 1 || *height > kMaxSide) {
    return "chs: width and height must each be from 1 to 1000 pixels";
  }
  // Both sides are at most 1000 by now, so the product fits an int. 1000x300 is just allowed;
  // 600x501 makes 300600 and is refused.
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
    // The lengths must match first: strncasecmp compares only choe.size() characters, so "UTF" or
    // an empty value would otherwise pass as UTF-8.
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
  // The position in kLevels becomes the EcLevel value below, so the letters must stay in the order
  // of the enum. "Q|2" gives index 2, kQ, and margin 2. Lowercase letters are not found.
  const size_t level = chld.empty() ? std::string_view::npos : kLevels.find(chld[0]);
  if (level == std::string_view::npos || (chld.size() > 1 && chld[1] != '|')) {
    return "chld: must be a level L, M, Q or H, optionally followed by |margin";
  }
  request.level = static_cast<EcLevel>(level);
  if (chld.size() > 1) {
    // "L|" leaves no digits here and is refused; "L" alone keeps the default margin.
    const std::optional<int> margin = ParseSmallNumber(chld.substr(2));
    if (!margin || *margin > kMaxMargin) {
      return "chld: margin must be a whole number of modules from 0 to 20";
    }
    request.margin = *margin;
  }
  return std::nullopt;
}

std::optional<std::string> ReadType(std::string_view cht, ChartRequest&) {
  if (cht != "qr") return "cht: unsupported chart type; only qr";
  return std::nullopt;
}

std::optional<std::string> ReadText(std::string_view chl, ChartRequest& request) {
  if (chl.empty()) return "chl: missing or empty; give the text to encode";
  // Copies the characters, which the request needs because the decoded value lives only for one
  // turn of ParseChartForm's loop.
  request.text = chl;
  return std::nullopt;
}

// png (the default), svg, gif or validate; a leading dot, as in ".png", is taken too.
std::optional<std::string> ReadFormat(std::string_view chof, ChartRequest& request) {
  // Only one dot is dropped: "..png" still fails, and "." becomes empty and matches no format.
  if (chof.starts_with('.')) chof.remove_prefix(1);
  static constexpr std::pair<std::string_view, OutputFormat> kFormats[] = {
      {"png", OutputFormat::kPng},
      {"svg", OutputFormat::kSvg},
      {"gif", OutputFormat::kGif},
      {"validate", OutputFormat::kValidate}};
  for (const auto& [name, format] : kFormats) {
    if (chof.size() == name.size() && strncasecmp(chof.data(), name.data(), name.size()) == 0) {
      request.format = format;
      return std::nullopt;
    }
  }
  return "chof: unknown output format; use png, svg, gif or validate";
}

using Reader = std::optional<std::string> (*)(std::string_view value, ChartRequest& request);

// One row of the table that drives the parse: the key's name, what to report when it is absent,
// and the function that checks and stores its decoded value.
struct Key {
  std::string_view name;
  const char* missing;  // the reason when it is absent; nullptr for keys with a default
  Reader read;
};

// The row number is also the index into RawValues, and the row order is the order of the errors. A
// new key needs a row here and a higher kKeyCount.
constexpr Key kKeys[kKeyCount] = {
    {"cht", "cht: missing; it must be qr", ReadType},
    {"chs", "chs: missing; give WIDTHxHEIGHT, e.g. 150x150", ReadSize},
    {"choe", nullptr, ReadEncoding},
    {"chld", nullptr, ReadLevelAndMargin},
    {"chl", "chl: missing or empty; give the text to encode", ReadText},
    {"chof", nullptr, ReadFormat},
};

// Adds the known keys of one form (the query or the body) to `raw`; `source` names it in errors.
std::optional<std::string> CollectKnownKeys(std::string_view form, const char* source,
                                            RawValues& raw) {
  while (!form.empty()) {
    const size_t amp = form.find('&');
    const std::string_view pair = form.substr(0, amp);
    form = amp == std::string_view::npos ? std::string_view() : form.substr(amp + 1);
    // Doubled, leading or trailing ampersands give empty pairs, which are skipped.
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Keys are decoded before they are compared, so "ch%73" counts as chs. A bad escape is refused
    // even in a key that would otherwise be ignored.
    const std::optional<std::string> key = base::FormDecode(pair.substr(0, eq));
    if (!key) {
      return std::string(source) + ": a key has a bad percent-escape (use %XX, two hex digits)";
    }
    // A key without "=" counts as present with an empty value. A bare "choe" is therefore refused
    // by its reader instead of falling back to the default.
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    for (size_t k = 0; k < kKeyCount; ++k) {
      if (*key != kKeys[k].name) continue;
      // Both forms fill the same array, so this also catches a key given once in the query and
      // once in the body.
      if (raw[k]) return std::string(kKeys[k].name) + ": given more than once";
      raw[k] = value;
    }
  }
  return std::nullopt;
}

}  // namespace

ChartForm ParseChartForm(std::string_view query, std::string_view body) {
  ChartForm form;
  RawValues raw;
  for (auto [text, source] : {std::pair{query, "query"}, std::pair{body, "body"}}) {
    // A bad key or a duplicate ends the parse with that single error; the checks of each value
    // below run only when both forms were collected.
    if (std::optional<std::string> error = CollectKnownKeys(text, source, raw)) {
      form.errors.push_back(*error);
      return form;
    }
  }
  for (size_t k = 0; k < kKeyCount; ++k) {
    if (!raw[k]) {
      // An absent key with no message leaves the request's default member value in place.
      if (kKeys[k].missing != nullptr) form.errors.push_back(kKeys[k].missing);
      continue;
    }
    // Decoding waits until the form has been split, so an escaped separator stays part of the
    // value: "chl=a%26b" gives the text "a&b".
    const std::optional<std::string> value = base::FormDecode(*raw[k]);
    if (!value) {
      form.errors.push_back(std::string(kKeys[k].name) +
                            ": bad percent-escape (use %XX, two hex digits)");
    } else if (std::optional<std::string> why = kKeys[k].read(*value, form.request)) {
      // The loop goes on after an error, so the request may be partly filled; its fields are
      // complete only when errors is empty.
      form.errors.push_back(*why);
    }
  }
  return form;
}

// Relies on the same letter order as ReadLevelAndMargin: kQ is 2 and gives 'Q'.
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
  // Reached only by a value outside the enumerators; the switch has no default.
  return "";
}

}  // namespace chartd
