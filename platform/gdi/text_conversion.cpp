// Text conversions at the edge between the ANSI/UTF-16 surface and Pango's UTF-8.
#include <cstring>
#include <string_view>

#include "platform/gdi/dc_cairo.h"
#include "platform/kernel/code_page.h"

namespace platform {

std::string AnsiTextToUtf8(const char* text, int length) {
  if (!text) return {};
  if (length < 0) length = static_cast<int>(std::strlen(text));
  return AnsiToUtf8(std::string_view(text, static_cast<size_t>(length)));
}

std::string Utf16ToUtf8(const WCHAR* text, int length) {
  if (!text) return {};
  if (length < 0) {
    length = 0;
    while (text[length] != 0) ++length;
  }
  return Utf16ToUtf8(std::u16string_view(text, static_cast<size_t>(length)));
}

}  // namespace platform
