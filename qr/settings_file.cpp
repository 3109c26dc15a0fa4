// Splits a configuration file's text into its "name = value" settings.
#include "qr/settings_file.h"

#include "base/text_trim.h"

namespace qr {

// Blanks around a line, a name or a value; "\r" lets files with CRLF line ends read the same.
constexpr std::string_view kBlank = " \t\r";

SettingsText ParseSettings(std::string_view text) {
  SettingsText parsed;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = base::Trim(text.substr(0, end), kBlank);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    const std::string_view name = base::Trim(line.substr(0, equals), kBlank);
    if (equals == std::string_view::npos || name.empty()) {
      parsed.bad_line = number;
      parsed.why = equals == std::string_view::npos ? "is not \"name = value\"" : "has no name";
      break;
    }
    parsed.settings.push_back(Setting{
        std::string(name), std::string(base::Trim(line.substr(equals + 1), kBlank)), number});
  }
  return parsed;
}

}  // namespace qr
