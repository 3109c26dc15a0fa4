// What chartd answers to a request: the in-process entry point that the HTTP server wraps.
#include "http_answer.h"

#include "chart_image.h"
#include "chart_request.h"
#include "qr_symbol.h"
#include "text_encoding.h"

namespace chartd {
namespace {

constexpr char kTextPlain[] = "text/plain; charset=utf-8";

HttpAnswer PlainText(int status, std::string line) {
  return HttpAnswer{status, kTextPlain, std::move(line) + "\n", Caching::kNoStore};
}

}  // namespace

HttpAnswer AnswerChart(std::string_view query) {
  if (query.size() > kMaxQueryBytes) {
    return PlainText(414, "query: longer than " + std::to_string(kMaxQueryBytes) + " bytes");
  }
  const Result<ChartRequest> request = ParseChartQuery(query);
  if (!request) return PlainText(400, request.error);
  const Result<std::string> bytes = ConvertFromUtf8(request.value->text, request.value->encoding);
  if (!bytes) return PlainText(400, bytes.error);
  const Result<QrSymbol> symbol =
      EncodeQrSymbol(*bytes.value, request.value->encoding, request.value->level);
  if (!symbol) return PlainText(400, symbol.error);
  const Result<BilevelImage> image =
      DrawChart(*symbol.value, request.value->width, request.value->height, request.value->margin);
  if (!image) return PlainText(400, image.error);
  std::string png = EncodeBilevelPng(*image.value);
  if (png.empty()) return PlainText(500, "internal error: the PNG encoder failed");
  return HttpAnswer{200, "image/png", std::move(png), Caching::kImmutable};
}

HttpAnswer AnswerRequest(std::string_view method, std::string_view target) {
  if (method != "GET" && method != "HEAD") {
    return PlainText(405, "method not allowed: only GET and HEAD");
  }
  const size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  if (path == "/chart") return AnswerChart(query);
  if (path == "/healthz") return HttpAnswer{200, kTextPlain, "ok", Caching::kNoStore};
  return PlainText(404, "not found: this service serves /chart and /healthz");
}

}  // namespace chartd
