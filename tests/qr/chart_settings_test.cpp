// The chart settings read at run time: which file each setting comes from, and the one-line
// reason for every value that cannot be used.
#include "qr/chart_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "picture_fixtures.h"
#include "qr/fetch_url.h"
#include "qr/request_address.h"

namespace qr {
namespace {

// Writes small settings files into a scratch folder, hands their paths to ReadChartSettings in
// order of precedence, and checks either the merged value or the error text. The fixture's
// UsualFiles returns the same two paths on every call, so a test picks its scenario by what it
// writes to user.conf and system.conf, or by leaving one of them out. The last test does without
// the fixture: it changes environment variables of the process to check the list built by
// ChartSettingsFiles, and puts them back at the end.
constexpr char kCertificate[] = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";

class ChartSettingsTest : public ::testing::Test {
 protected:
  // Writes a file in the scratch folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) {
    // The folder part of `name` must exist already, since ofstream creates the file but no
    // folders. An existing file is replaced. The stream is a temporary, so the text is flushed and
    // the file closed before the path is returned.
    const std::string path = folder_.Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The user's and the system's files, in that order; either may not exist.
  std::vector<SettingsFile> UsualFiles() const {
    // The false is `must_exist`: a file that is absent is passed over instead of being an error.
    return {{folder_.Path("user.conf"), false}, {folder_.Path("system.conf"), false}};
  }

  testing::ScratchFolder folder_;
};

// Precedence works per setting, not per file: in the third row the base comes from user.conf while
// the authority still comes from system.conf.
TEST_F(ChartSettingsTest, EachSettingComesFromTheFirstFileThatSetsIt) {
  const std::string user_ca = Write("user-ca.pem", kCertificate);
  const std::string system_ca = Write("system-ca.pem", kCertificate);
  struct Case {
    const char* name;
    std::string user;    // "-": no such file
    std::string system;  // "-": no such file
    base::Text base;
    base::Text ca;
  };
  const Case cases[] = {
      {"no files: the build's defaults", "-", "-", ChartBaseAddress(),
       DefaultFetchOptions().extra_ca_file},
      {"the system's file alone", "-",
       "# installed\nchart-base = https://127.0.0.1:47811\nchart-ca = " + system_ca + "\n",
       "https://127.0.0.1:47811", system_ca},
      {"the user's base over the system's, the system's authority kept",
       "chart-base=https://charts.example:8443/qr/\n",
       "chart-base = https://127.0.0.1:47811\nchart-ca = " + system_ca,
       "https://charts.example:8443/qr", system_ca},
      {"the user's empty authority drops the system's", "  chart-ca =  \r\n",
       "chart-ca = " + system_ca, ChartBaseAddress(), ""},
      {"the later line of a setting given twice",
       "chart-ca = " + system_ca + "\nchart-ca = " + user_ca, "-", ChartBaseAddress(), user_ca},
      {"an empty user file", "", "chart-base = http://[::1]:8080", "http://[::1]:8080",
       DefaultFetchOptions().extra_ca_file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go before each row because "-" merely skips the writing; a file left from the row
    // before would still be read. On the first row there is nothing to remove, and the failure is
    // ignored.
    std::remove(folder_.Path("user.conf").c_str());
    std::remove(folder_.Path("system.conf").c_str());
    // An empty string differs from "-": it creates a file of no bytes, which the last row needs.
    if (c.user != "-") Write("user.conf", c.user);
    if (c.system != "-") Write("system.conf", c.system);
    const ChartSettingsResult read = ReadChartSettings(UsualFiles());
    // Stops the test here because the lines below dereference the value.
    ASSERT_TRUE(read.value) << read.error;
    EXPECT_EQ(read.value->base, c.base);
    EXPECT_EQ(read.value->extra_ca_file, c.ca);
  }
}

// No system.conf is written in this test, so each error has to come from user.conf. The message is
// matched in pieces, because the scratch folder's path is known only at run time.
TEST_F(ChartSettingsTest, ABadValueIsRefusedWithTheFileLineSettingAndReason) {
  const std::string not_pem = Write("not.pem", "just text\n");
  struct Case {
    std::string user;
    std::string problem;  // after the user file's path
  };
  const Case cases[] = {
      {"chart-base = ftp://127.0.0.1:47811", " line 1): the scheme \"ftp\" is not https or http"},
      {"\nchart-base = 127.0.0.1:47811",
       " line 2): the value is not an address like https://host:port"},
      {"chart-base = https://h/chart?x=1",
       " line 1): the address must not hold a query or a fragment"},
      {"chart-base = https://h:99999", " line 1): the address has no valid host and port"},
      {"chart-base = https://二维码.example", " line 1): the address must be ASCII"},
      {"chart-ca = ca.pem", " line 1): the path must be absolute"},
      {"chart-ca = " + folder_.Path("missing.pem"), "missing.pem\": no such file"},
      {"chart-ca = " + folder_.Root(), "\": a folder, not a file"},
      {"chart-ca = " + not_pem, "not.pem\" holds no PEM certificate"},
      {"chart-bass = https://h", " line 1: unknown setting \"chart-bass\""},
      {"# fine\nchart-base https://h", " line 2: is not \"name = value\""},
      {" = https://h", " line 1: has no name"},
  };
  const std::string user = folder_.Path("user.conf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    // Write truncates, so each row sees only its own text.
    Write("user.conf", c.user);
    const ChartSettingsResult read = ReadChartSettings(UsualFiles());
    EXPECT_FALSE(read.value);
    EXPECT_NE(read.error.find(user), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(c.problem), std::string::npos) << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << "one line";
  }
}

TEST_F(ChartSettingsTest, AFileNamedOnPurposeMustExistTheUsualOnesNeedNot) {
  const std::string missing = folder_.Path("named.conf");
  // The same absence that UsualFiles allows is an error once `must_exist` is true, and the whole
  // message is compared.
  const ChartSettingsResult read = ReadChartSettings({{missing, true}});
  EXPECT_FALSE(read.value);
  EXPECT_EQ(read.error, missing + ": no such file");
  // Neither usual file was written in this test, so this reads nothing and must still give a
  // value.
  EXPECT_TRUE(ReadChartSettings(UsualFiles()).value);
}

TEST_F(ChartSettingsTest, SettingsFilesAreReadByTheirOwnNamesWhateverTheCodePageHolds) {
  // Hangul is outside GBK: a home folder named so still has its settings read.
  std::filesystem::create_directories(folder_.Path("한글"));
  const std::string user = Write("한글/kestrune.conf", "chart-base = https://h:8443\n");
  // The second path is absent from a folder that does exist, and must be passed over under its
  // Hangul name too.
  ChartSettingsResult read = ReadChartSettings({{user, false}, {folder_.Path("한글/none"), false}});
  ASSERT_TRUE(read.value) << read.error;
  EXPECT_EQ(read.value->base, "https://h:8443");

  // An authority in a folder named in Chinese, or in a script GBK lacks, is taken by the name
  // the file system gives it.
  for (const char* folder : {"用户/证书", "한글/인증서"}) {
    // Makes both levels of the path, which Write relies on.
    std::filesystem::create_directories(folder_.Path(folder));
    const std::string ca = Write(std::string(folder) + "/ca.pem", kCertificate);
    Write("user.conf", "chart-ca = " + ca + "\n");
    read = ReadChartSettings(UsualFiles());
    ASSERT_TRUE(read.value) << read.error;
    EXPECT_EQ(read.value->extra_ca_file, ca);
  }

  // One byte over the limit: 65,536 + 1. The content would otherwise be a single comment line, so
  // the size alone is the reason to refuse it.
  const std::string large = Write("large.conf", std::string(64 * 1024 + 1, '#'));
  // `must_exist` is false for both, which shows that it forgives absence only: a path that exists
  // but cannot serve as a settings file is still an error.
  for (const auto& [path, problem] :
       {std::pair{folder_.Root(), ": a folder, not a file"},
        std::pair{large, ": larger than 64 KiB, not a settings file"}}) {
    read = ReadChartSettings({{path, false}});
    EXPECT_FALSE(read.value);
    EXPECT_EQ(read.error, path + problem);
  }
}

// The files come from the environment: KESTRUNE_CONFIG alone, otherwise the user's (under
// XDG_CONFIG_HOME, or ~/.config when that is unset or relative), then each of XDG_CONFIG_DIRS
// (/etc/xdg when unset or empty; relative entries skipped), then the system's.
TEST(ChartSettingsFiles, FollowTheEnvironment) {
  const std::string etc_xdg = "/etc/xdg/kestrune/kestrune.conf";
  struct Case {
    const char* config;  // nullptr: unset
    const char* xdg;
    const char* home;
    const char* dirs;
    std::vector<std::string> paths;
  };
  // The third row treats an empty config variable as unset. In the last row nothing names a home,
  // so there is no user's file, and "/a:relative::/b/" yields only /a and /b, with the slash after
  // /b not doubled.
  const Case cases[] = {
      {"/tmp/one.conf", "/x", "/h", "/d", {"/tmp/one.conf"}},
      {nullptr,
       "/x",
       "/h",
       nullptr,
       {"/x/kestrune/kestrune.conf", etc_xdg, KESTRUNE_SYSTEM_CONFIG}},
      {"",
       "relative",
       "/h",
       "",
       {"/h/.config/kestrune/kestrune.conf", etc_xdg, KESTRUNE_SYSTEM_CONFIG}},
      {nullptr,
       nullptr,
       nullptr,
       "/a:relative::/b/",
       {"/a/kestrune/kestrune.conf", "/b/kestrune/kestrune.conf", KESTRUNE_SYSTEM_CONFIG}},
  };
  // The order must match that of `values` below, since both are walked with the same index.
  const char* names[] = {kConfigVariable, "XDG_CONFIG_HOME", "HOME", "XDG_CONFIG_DIRS"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    // The value is copied because a later setenv may invalidate the pointer from getenv. An empty
    // optional keeps "unset" apart from "set to nothing".
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const Case& c : cases) {
    const char* values[] = {c.config, c.xdg, c.home, c.dirs};
    for (int i = 0; i < 4; ++i) {
      // The 1 tells setenv to overwrite what the previous row left.
      values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    }
    std::vector<std::string> paths;
    std::vector<bool> must_exist;
    for (const SettingsFile& file : ChartSettingsFiles()) {
      paths.push_back(file.path);
      must_exist.push_back(file.must_exist);
    }
    // A mismatch must not end the test here, or the loop that restores the environment would be
    // skipped.
    EXPECT_EQ(paths, c.paths);
    // Only a file named on purpose must exist.
    EXPECT_EQ(must_exist,
              std::vector<bool>(c.paths.size(), c.config != nullptr && c.config[0] != '\0'));
  }
  // Later tests in the same process must find the environment as it was.
  for (int i = 0; i < 4; ++i) {
    saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
  }
}

}  // namespace
}  // namespace qr
