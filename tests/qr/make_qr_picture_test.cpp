// MakeQrPicture end to end against a loopback chart server: private temporary files, the
// user's own files left alone.
#include "qr/make_qr_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include "https_test_server.h"
#include "picture_fixtures.h"

namespace qr {
namespace {

using testing::ByteVector;

ByteVector QrPng() {
  testing::PngPicture picture = testing::NewPng(150, 150, PNG_COLOR_TYPE_PALETTE, 1);
  picture.palette_rgb = {0, 0, 0, 255, 255, 255};
  picture.rows.assign(150, ByteVector(19, 0xF0));
  return testing::EncodePng(picture);
}

// Points the system temporary folder at a scratch folder and the current directory at another,
// holding a user's own 1.dat and 1.jpg.
class MakeQrPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.extra_ca_file = testing::TrustedPki().ca_file;  // made before TMPDIR moves
    const char* old = getenv("TMPDIR");
    old_tmpdir_ = old ? old : "";
    had_tmpdir_ = old != nullptr;
    setenv("TMPDIR", temp_.Root().c_str(), 1);
    old_cwd_ = get_current_dir_name();
    ASSERT_EQ(chdir(cwd_.Root().c_str()), 0);
    testing::WriteBytes(cwd_.Path("1.dat"), user_dat_);
    testing::WriteBytes(cwd_.Path("1.jpg"), user_jpg_);
  }
  void TearDown() override {
    EXPECT_EQ(temp_.FileCount(), 0u) << "a temporary file was left behind";
    EXPECT_EQ(testing::ReadBytes(cwd_.Path("1.dat")), user_dat_);
    EXPECT_EQ(testing::ReadBytes(cwd_.Path("1.jpg")), user_jpg_);
    EXPECT_EQ(cwd_.FileCount(), 2u);
    EXPECT_EQ(chdir(old_cwd_), 0);
    free(old_cwd_);
    if (had_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  testing::ScratchFolder temp_;
  testing::ScratchFolder cwd_;
  const ByteVector user_dat_ = {'m', 'i', 'n', 'e'};
  const ByteVector user_jpg_ = {0xFF, 0xD8, 'u', 's', 'e', 'r'};
  std::string old_tmpdir_;
  bool had_tmpdir_ = false;
  char* old_cwd_ = nullptr;
  FetchOptions options_;
};

TEST_F(MakeQrPictureTest, AnswerBecomesJpegBytes) {
  testing::HttpsTestServer server(testing::TrustedPki());
  server.SetChartBody(QrPng());
  const base::Bytes jpeg = MakeQrPicture("a#b \xB6\xFE", 150, 150, server.Base(), options_);
  const testing::DecodedJpeg decoded = testing::DecodeJpeg(jpeg);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, 150u);
  EXPECT_EQ(decoded.components, 3);

  const std::vector<testing::SeenRequest> seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/chart?cht=qr&chs=150x150&choe=UTF-8&chld=L|2&chl=a%23b%20%E4%BA%8C");
}

TEST_F(MakeQrPictureTest, FailuresGiveNoBytes) {
  testing::HttpsTestServer server(testing::TrustedPki());
  const std::string page = "<html>rate limited</html>";
  server.SetChartBody(ByteVector(page.begin(), page.end()));
  EXPECT_TRUE(MakeQrPicture("x", 150, 150, server.Base(), options_).empty());
  server.SetChartBody({});
  EXPECT_TRUE(MakeQrPicture("x", 150, 150, server.Base(), options_).empty());
  const ByteVector png = QrPng();
  server.SetChartBody(ByteVector(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));
  EXPECT_TRUE(MakeQrPicture("x", 150, 150, server.Base(), options_).empty());

  const std::string nobody = "https://127.0.0.1:" + std::to_string(testing::UnusedPort());
  EXPECT_TRUE(MakeQrPicture("x", 150, 150, nobody, options_).empty());
}

TEST_F(MakeQrPictureTest, UnusableTemporaryFolderGivesNoBytes) {
  setenv("TMPDIR", temp_.Path("missing").c_str(), 1);
  EXPECT_TRUE(AnswerToJpeg(QrPng()).empty());
}

}  // namespace
}  // namespace qr
