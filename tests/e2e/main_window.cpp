// Reading the main window's picture box.
#include "main_window.h"

#include "x_session.h"

namespace kestrune_test {
namespace {

// The decoder's reading of the picture box once `done` accepts it, or its last reading after
// ten seconds.
template <typename Done>
std::string ReadPictureBoxUntil(const ClientArea& main, const std::string& scratch_png, Done done) {
  std::string read;
  WaitUntil(10000, [&] {
    ScreenShot(scratch_png);
    read = DecodeQr(scratch_png, main.x + kBoxX, main.y + kBoxY, kBoxSide, kBoxSide);
    return done(read);
  });
  return read;
}

}  // namespace

std::string ReadPictureBox(const ClientArea& main, const std::string& expected,
                           const std::string& scratch_png) {
  return ReadPictureBoxUntil(main, scratch_png,
                             [&](const std::string& read) { return read == expected; });
}

std::string ReadFirstPicture(const ClientArea& main, const std::string& scratch_png) {
  return ReadPictureBoxUntil(main, scratch_png,
                             [](const std::string& read) { return !read.empty(); });
}

}  // namespace kestrune_test
