// Code-page conversions through UTF-16, with the platform's MultiByteToWideChar and
// WideCharToMultiByte.
#include "qr/code_page.h"

#include "platform/win32/kernel.h"

namespace kestrune {
namespace {

// The first call, without a buffer, only counts the UTF-16 units; the second fills a string of
// that size. Passing the length keeps zero bytes inside the text and counts no terminator.
std::u16string ToWide(UINT code_page, const std::string& bytes) {
  const int length = static_cast<int>(bytes.size());
  const int wide_length = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  if (wide_length <= 0) return {};
  std::u16string wide(static_cast<size_t>(wide_length), u'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), length, wide.data(), wide_length);
  return wide;
}

std::string FromWide(UINT code_page, const std::u16string& wide) {
  const int length = static_cast<int>(wide.size());
  // CP_UTF8 requires the last two arguments to be null; with CP_ACP, null picks the system's
  // default character for what the page lacks.
  const int size =
      WideCharToMultiByte(code_page, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

}  // namespace

// The GBK bytes D6 D0 become the one unit U+4E2D, then the UTF-8 bytes E4 B8 AD. Empty text
// returns early, as the platform call treats length zero as an error.
std::string AnsiToUtf8(const Text& text) {
  if (text.empty()) return {};
  return FromWide(CP_UTF8, ToWide(CP_ACP, text));
}

WideText AnsiToWide(const Text& text) {
  if (text.empty()) return {};
  return ToWide(CP_ACP, text);
}

std::string WideToUtf8(const WideText& text) {
  if (text.empty()) return {};
  return FromWide(CP_UTF8, text);
}

Text Utf8ToAnsi(const std::string& utf8) {
  if (utf8.empty()) return {};
  return FromWide(CP_ACP, ToWide(CP_UTF8, utf8));
}

}  // namespace kestrune
