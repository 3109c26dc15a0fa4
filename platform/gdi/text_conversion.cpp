// Text conversions at the edge between the ANSI/UTF-16 surface and Pango's UTF-8.
#include <cstring>
#include <vector>

#include "platform/gdi/dc_cairo.h"
#include "platform/win32/kernel.h"

namespace platform {
namespace {

std::string WideToUtf8(const WCHAR* text, int length) {
  if (length == 0) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

std::string AnsiTextToUtf8(const char* text, int length) {
  if (!text) return {};
  if (length < 0) length = static_cast<int>(std::strlen(text));
  if (length == 0) return {};
  int count = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
  if (count <= 0) return {};
  std::vector<WCHAR> wide(static_cast<size_t>(count));
  MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), count);
  return WideToUtf8(wide.data(), count);
}

std::string Utf16ToUtf8(const WCHAR* text, int length) {
  if (!text) return {};
  if (length < 0) {
    length = 0;
    while (text[length] != 0) ++length;
  }
  return WideToUtf8(text, length);
}

}  // namespace platform
