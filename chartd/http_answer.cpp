// What chartd answers to a request: the in-process entry point that the HTTP server wraps.
#include "http_answer.h"

#include <strings.h>

#include "answer_cache.h"
#include "bilevel_gif.h"
#include "chart_etag.h"
#include "chart_image.h"
#include "chart_request.h"
#include "chart_svg.h"
#include "qr_symbol.h"
#include "text_encoding.h"

namespace chartd {
namespace {

constexpr char kTextPlain[] = "text/plain; charset=utf-8";
constexpr char kFormType[] = "application/x-www-form-urlencoded";

HttpAnswer PlainText(int status, std::string line) {
  return HttpAnswer{status, kTextPlain, std::move(line) + "\n", Caching::kNoStore, {}, {}};
}

HttpAnswer NotAllowed(std::string line, std::string allow) {
  HttpAnswer answer = PlainText(405, std::move(line));
  answer.allow = std::move(allow);
  return answer;
}

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view QueryOf(std::string_view target) {
  const size_t question = target.find('?');
  return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

// The media type without parameters ("; charset=..."), compared without regard to case.
bool IsFormType(std::string_view content_type) {
  std::string_view type = content_type.substr(0, content_type.find(';'));
  while (type.ends_with(' ') || type.ends_with('\t')) type.remove_suffix(1);
  return type.size() == sizeof kFormType - 1 &&
         strncasecmp(type.data(), kFormType, type.size()) == 0;
}

std::optional<HttpAnswer> RefuseBody(const RequestHead& head) {
  const bool has_body = head.transfer_encoding || head.content_length.value_or(0) > 0;
  if (head.method != "POST") {
    if (has_body) return PlainText(413, "body: only POST /chart takes a body");
    return std::nullopt;
  }
  if (head.transfer_encoding) {
    return PlainText(411, "body: send a Content-Length; chunked bodies are not read");
  }
  if (head.content_length.value_or(0) > kMaxBodyBytes) {
    return PlainText(413, "body: longer than " + std::to_string(kMaxBodyBytes) + " bytes");
  }
  if (has_body && !head.content_type.empty() && !IsFormType(head.content_type)) {
    return PlainText(415, std::string("body: Content-Type must be ") + kFormType);
  }
  return std::nullopt;
}

std::string ContentTypeOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kSvg:
      return "image/svg+xml";
    case OutputFormat::kGif:
      return "image/gif";
    case OutputFormat::kPng:
      return "image/png";
    case OutputFormat::kValidate:
      break;
  }
  return kTextPlain;
}

// The picture in the asked format.
HttpAnswer DrawAnswer(const QrSymbol& symbol, const ChartPlacement& placement,
                      OutputFormat format) {
  HttpAnswer answer{200, ContentTypeOf(format), "", Caching::kImmutable, {}, {}};
  if (format == OutputFormat::kSvg) {
    answer.body = DrawChartSvg(symbol, placement);
    return answer;
  }
  const BilevelImage image = DrawChart(symbol, placement);
  const bool gif = format == OutputFormat::kGif;
  answer.body = gif ? EncodeBilevelGif(image) : EncodeBilevelPng(image);
  if (answer.body.empty()) return PlainText(500, "internal error: the picture encoder failed");
  return answer;
}

// The cost of a chart in rough units of a microsecond on one core: the symbol's modules grow with
// the text and the level (choosing a mask goes over all of them eight times), and compressing
// the picture with its pixels. Above the limit (about seven times the program's usual request;
// 300 bytes at level L in 300 x 300 pixels) a chart counts as costly.
constexpr size_t kCostlyUnits = 384;

}  // namespace

bool IsCostlyChart(const RequestHead& head, std::string_view body, const AnswerCache* cache) {
  if (PathOf(head.target) != "/chart") return false;
  const ChartForm form = ParseChartForm(QueryOf(head.target), body);
  const ChartRequest& request = form.request;
  if (!form.errors.empty() || request.format == OutputFormat::kValidate) return false;
  if (cache != nullptr && cache->Holds(ChartKey(request))) return false;
  // Higher levels need more modules for the same text: up to 2.3 times as many at H.
  static constexpr size_t kLevelWeight[] = {10, 13, 18, 23};
  const size_t symbol = request.text.size() * kLevelWeight[static_cast<int>(request.level)] / 10;
  const size_t picture = static_cast<size_t>(request.width) * request.height / 1000;
  return symbol + picture > kCostlyUnits;
}

std::optional<HttpAnswer> RefuseBeforeBody(const RequestHead& head) {
  const std::string_view method = head.method;
  if (method != "GET" && method != "HEAD" && method != "POST") {
    return NotAllowed("method not allowed: use GET, HEAD or POST", "GET, HEAD, POST");
  }
  const std::string_view path = PathOf(head.target);
  if (path != "/chart" && path != "/healthz") {
    return PlainText(404, "not found: this service serves /chart and /healthz");
  }
  if (path == "/healthz" && method == "POST") {
    return NotAllowed("method not allowed: /healthz answers GET and HEAD", "GET, HEAD");
  }
  return RefuseBody(head);
}

HttpAnswer AnswerChart(std::string_view query, std::string_view form_body,
                       std::string_view if_none_match, AnswerCache* cache) {
  if (query.size() > kMaxQueryBytes) {
    return PlainText(414, "query: longer than " + std::to_string(kMaxQueryBytes) + " bytes");
  }
  ChartForm form = ParseChartForm(query, form_body);
  const ChartRequest& request = form.request;
  const bool picture = form.errors.empty() && request.format != OutputFormat::kValidate;
  const std::string key = picture ? ChartKey(request) : std::string();
  // A kept answer was drawn without fault, so it also stands for the request's tag.
  const std::shared_ptr<const HttpAnswer> kept = picture && cache ? cache->Find(key) : nullptr;
  const std::string etag = kept ? kept->etag : picture ? ChartEtag(key) : std::string();
  const HttpAnswer not_modified{304, ContentTypeOf(request.format), "", Caching::kImmutable, {},
                                etag};
  // The tag stands for this request's picture, which only a request that draws without fault
  // ever received: a matching tag is answered at once. "*" waits until the symbol is known
  // to fit, since a request that is refused has no picture to match.
  if (picture && !IsAnyTag(if_none_match) && EtagMatches(if_none_match, etag)) {
    return not_modified;
  }
  if (kept) return IsAnyTag(if_none_match) ? not_modified : *kept;
  std::optional<QrSymbol> symbol;
  std::optional<ChartPlacement> placement;
  if (form.errors.empty()) {
    base::Result<std::string> bytes = ConvertFromUtf8(request.text, request.encoding);
    base::Result<QrSymbol> encoded =
        bytes ? EncodeQrSymbol(*bytes.value, request.encoding, request.level)
              : base::Result<QrSymbol>::Fail(bytes.error);
    base::Result<ChartPlacement> placed =
        encoded ? PlaceChart(*encoded.value, request.width, request.height, request.margin)
                : base::Result<ChartPlacement>::Fail(encoded.error);
    if (!placed) form.errors.push_back(placed.error);
    symbol = std::move(encoded.value);
    placement = placed.value;
  }
  if (request.format == OutputFormat::kValidate) {
    std::string lines;
    for (const std::string& error : form.errors) lines += (lines.empty() ? "" : "\n") + error;
    return PlainText(200, form.errors.empty() ? "ok" : lines);
  }
  if (!form.errors.empty()) return PlainText(400, form.errors.front());
  if (IsAnyTag(if_none_match)) return not_modified;
  HttpAnswer answer = DrawAnswer(*symbol, *placement, request.format);
  if (answer.status != 200) return answer;
  answer.etag = etag;
  if (cache) cache->Keep(key, answer);
  return answer;
}

HttpAnswer AnswerRequest(const RequestHead& head, std::string_view body, AnswerCache* cache) {
  if (std::optional<HttpAnswer> refused = RefuseBeforeBody(head)) return *refused;
  if (PathOf(head.target) == "/healthz")
    return HttpAnswer{200, kTextPlain, "ok", Caching::kNoStore, {}, {}};
  return AnswerChart(QueryOf(head.target), body, head.if_none_match, cache);
}

}  // namespace chartd
