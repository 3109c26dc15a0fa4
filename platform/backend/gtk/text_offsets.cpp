// Offsets and conversions between the layer's UTF-16 and assistive technology's characters.
#include "platform/backend/gtk/text_offsets.h"

#include <glib.h>

namespace platform::gtk {
namespace {

bool IsTrail(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string Utf8Of(std::u16string_view text) {
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()),
                                static_cast<glong>(text.size()), nullptr, nullptr, nullptr);
  std::string result = utf8 != nullptr ? utf8 : "";
  g_free(utf8);
  return result;
}

std::u16string Utf16Of(std::string_view utf8) {
  glong written = 0;
  gunichar2* units =
      g_utf8_to_utf16(utf8.data(), static_cast<glong>(utf8.size()), nullptr, &written, nullptr);
  std::u16string result;
  if (units != nullptr)
    result.assign(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(written));
  g_free(units);
  return result;
}

int CharOffset(std::u16string_view text, size_t units) {
  int chars = 0;
  for (size_t i = 0; i < units && i < text.size(); ++i) {
    if (!IsTrail(text[i])) ++chars;
  }
  return chars;
}

size_t UnitOffset(std::u16string_view text, int chars) {
  size_t i = 0;
  for (int seen = 0; i < text.size(); ++i) {
    if (!IsTrail(text[i]) && seen++ == chars) return i;
  }
  return i;
}

int CharCount(std::u16string_view text) { return CharOffset(text, text.size()); }

}  // namespace platform::gtk
