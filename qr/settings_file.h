// The program's configuration file format: one "name = value" setting per line. Blank lines and
// lines whose first non-blank character is "#" are skipped; spaces around names and values are
// dropped. The text is UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qr {

struct Setting {
  std::string name;
  std::string value;
  int line = 0;  // 1-based, for messages
};

struct SettingsText {
  std::vector<Setting> settings;  // in file order, up to the first bad line
  int bad_line = 0;               // the first line that is not a setting; 0 when there is none
  std::string why;                // why that line is not one
};

SettingsText ParseSettings(std::string_view text);

}  // namespace qr
