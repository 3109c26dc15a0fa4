// The chart service the program asks, read when the program runs: the base address and an extra
// certificate authority. Each setting comes from the first of these that sets it:
//   the file named by $KESTRUNE_CONFIG, which for one run stands in for both files below;
//   $XDG_CONFIG_HOME/kestrune/kestrune.conf (~/.config/kestrune/kestrune.conf without it);
//   kestrune/kestrune.conf in each folder of $XDG_CONFIG_DIRS (/etc/xdg without it), in order;
//   the system's kestrune.conf (<sysconfdir>/kestrune/, /etc/kestrune/ when installed in /usr);
//   the build's defaults (KESTRUNE_CHART_BASE, KESTRUNE_CHART_CA).
// The settings are "chart-base = https://host[:port][/path]" and "chart-ca = /file.pem" (empty:
// no extra authority). The system's authorities are always trusted, and certificates are
// always verified.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/text_bytes.h"

namespace qr {

inline constexpr char kConfigVariable[] = "KESTRUNE_CONFIG";

struct ChartSettings {
  base::Text base;  // no trailing "/"
  // As the file system names it (UTF-8), whatever its script; empty: the system's authorities
  // only.
  std::string extra_ca_file;
};

// A configuration file to look at, UTF-8 as the file system names it.
struct SettingsFile {
  std::string path;
  bool must_exist = false;  // a file named on purpose; the usual places may simply be absent
};

// When there are no settings, the error is one line that names the file, line and setting at
// fault and says why.
using ChartSettingsResult = base::Result<ChartSettings>;

// The files this process looks at, from its environment, in order of precedence.
std::vector<SettingsFile> ChartSettingsFiles();

// The settings from the files over the build's defaults, every chosen value checked.
ChartSettingsResult ReadChartSettings(const std::vector<SettingsFile>& files);

}  // namespace qr
