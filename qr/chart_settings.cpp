// Reading and checking the chart service settings. A bad value is refused whole, never half
// used: the caller then makes no request at all rather than one to a service nobody named.
#include "qr/chart_settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "base/code_page.h"
#include "base/file_head.h"
#include "qr/address_parts.h"
#include "qr/fetch_url.h"
#include "qr/request_address.h"
#include "qr/settings_file.h"

namespace qr {
namespace {

constexpr char kBaseName[] = "chart-base";
constexpr char kCaName[] = "chart-ca";
constexpr size_t kMaxSettingsFileBytes = 64 * 1024;
constexpr char kPemCertificate[] = "-----BEGIN CERTIFICATE-----";

// A setting's value and where it came from, for messages.
struct Chosen {
  std::string value;
  std::string origin;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The file's text; nothing for an absent file that need not exist; or why it cannot be used.
// Settings files are read by their UTF-8 names as they are: whatever the home folder is called,
// a missing file is simply missing.
struct FileText {
  std::optional<std::string> text;
  std::string problem;
};

FileText ReadSettingsText(const SettingsFile& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file.path, error);
  if (!std::filesystem::exists(status)) {
    if (!file.must_exist) return {};
    return {std::nullopt, file.path + ": no such file"};
  }
  if (std::filesystem::is_directory(status))
    return {std::nullopt, file.path + ": a folder, not a file"};
  std::optional<std::string> text = base::ReadFileHead(file.path, kMaxSettingsFileBytes + 1);
  if (!text) return {std::nullopt, file.path + ": " + std::strerror(errno)};
  if (text->size() > kMaxSettingsFileBytes) {
    return {std::nullopt, file.path + ": larger than 64 KiB, not a settings file"};
  }
  return {std::move(text), {}};
}

// Adds the file's settings that no file before it set; the problem, if any, else empty.
std::string TakeSettings(const SettingsFile& file, std::map<std::string, Chosen>& chosen) {
  const FileText read = ReadSettingsText(file);
  if (!read.text) return read.problem;
  const SettingsText parsed = ParseSettings(*read.text);
  if (parsed.bad_line != 0) {
    return file.path + " line " + std::to_string(parsed.bad_line) + ": " + parsed.why;
  }
  std::map<std::string, Chosen> own;  // a name set twice in one file: the later line counts
  for (const Setting& setting : parsed.settings) {
    const std::string origin = file.path + " line " + std::to_string(setting.line);
    if (setting.name != kBaseName && setting.name != kCaName) {
      return origin + ": unknown setting " + Quoted(setting.name) +
             " (known: chart-base, chart-ca)";
    }
    own[setting.name] = Chosen{setting.value, origin};
  }
  chosen.merge(own);  // keeps what earlier files chose
  return {};
}

// The base without a trailing "/", or why it is no chart service address.
std::optional<std::string> CheckBase(std::string& base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  const size_t separator = base.find("://");
  if (separator == std::string::npos) return "the value is not an address like https://host:port";
  for (const char c : base) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return "the address must be ASCII (a host name in its xn-- form)";
  }
  base::Text scheme = base.substr(0, separator);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "https" && scheme != "http") {
    return "the scheme " + Quoted(base.substr(0, separator)) + " is not https or http";
  }
  if (base.find_first_of("?#") != std::string::npos)
    return "the address must not hold a query or a fragment";
  if (!SplitAddress(base + "/chart")) return "the address has no valid host and port";
  return std::nullopt;
}

// Why a file could not be read, in a few words.
std::string ReadFailure(int error) {
  if (error == ENOENT || error == ENOTDIR) return "no such file";
  if (error == EACCES) return "permission denied";
  return std::strerror(error);
}

// Why the file cannot serve as an extra authority, or nothing when it can (or is empty). The
// path is used as the file system names it, whatever its script.
std::optional<std::string> CheckCaFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (path.front() != '/') return "the path must be absolute";
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return Quoted(path) + ": a folder, not a file";
  const std::optional<std::string> pem = base::ReadFileHead(path, kMaxCaFileBytes + 1);
  if (!pem) return Quoted(path) + ": " + ReadFailure(errno);
  if (pem->size() > kMaxCaFileBytes)
    return Quoted(path) + ": larger than 4 MiB, not an authority file";
  if (pem->find(kPemCertificate) == std::string::npos)
    return Quoted(path) + " holds no PEM certificate";
  return std::nullopt;
}

std::string HomeConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;  // relative values are ignored, as XDG says
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? std::string(home) + "/.config" : std::string();
}

// $XDG_CONFIG_DIRS in order of preference; /etc/xdg when it is unset or empty. Relative
// entries are ignored, as the base-directory rules say.
std::vector<std::string> SystemConfigFolders() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  const std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/etc/xdg";
  std::vector<std::string> folders;
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(':', start), list.size());
    std::string folder = list.substr(start, end - start);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::vector<SettingsFile> ChartSettingsFiles() {
  const char* named = std::getenv(kConfigVariable);
  if (named != nullptr && named[0] != '\0') return {{named, true}};
  std::vector<SettingsFile> files;
  const std::string home = HomeConfigFolder();
  if (!home.empty()) files.push_back({home + "/kestrune/kestrune.conf", false});
  for (const std::string& folder : SystemConfigFolders()) {
    files.push_back({folder + "/kestrune/kestrune.conf", false});
  }
  files.push_back({KESTRUNE_SYSTEM_CONFIG, false});
  return files;
}

ChartSettingsResult ReadChartSettings(const std::vector<SettingsFile>& files) {
  std::map<std::string, Chosen> chosen;
  for (const SettingsFile& file : files) {
    std::string problem = TakeSettings(file, chosen);
    if (!problem.empty()) return ChartSettingsResult::Fail(problem);
  }
  Chosen base = chosen.count(kBaseName)
                    ? chosen[kBaseName]
                    : Chosen{base::AnsiToUtf8(ChartBaseAddress()), "the build's default"};
  if (std::optional<std::string> why = CheckBase(base.value)) {
    return ChartSettingsResult::Fail(std::string(kBaseName) + " (" + base.origin + "): " + *why);
  }
  ChartSettings settings{base::Utf8ToAnsi(base.value), DefaultFetchOptions().extra_ca_file};
  if (chosen.count(kCaName)) {
    const Chosen& ca = chosen[kCaName];
    if (std::optional<std::string> why = CheckCaFile(ca.value)) {
      return ChartSettingsResult::Fail(std::string(kCaName) + " (" + ca.origin + "): " + *why);
    }
    settings.extra_ca_file = ca.value;
  }
  return ChartSettingsResult::Ok(settings);
}

}  // namespace qr
