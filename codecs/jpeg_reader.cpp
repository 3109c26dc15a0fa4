// The shared libjpeg reader set-up.
#include "codecs/jpeg_reader.h"

namespace codecs {
namespace {

// A progressive file may hold any number of scans and each one costs a pass over the whole
// picture; real encoders write a dozen, hostile files millions.
constexpr int kMaxScans = 1000;

void OnProgress(j_common_ptr cinfo) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) JumpOnJpegError(cinfo);
}

}  // namespace

JpegReader::JpegReader(std::span<const uint8_t> bytes) : bytes_(bytes) {
  cinfo_.err = UseJpegErrorJump(&error_);
  progress_.progress_monitor = OnProgress;
  created_ = Guarded([this] { jpeg_create_decompress(&cinfo_); });
  if (created_) cinfo_.progress = &progress_;
}

JpegReader::~JpegReader() {
  if (created_) jpeg_destroy_decompress(&cinfo_);
}

bool JpegReader::ReadHeader() {
  if (!created_ || bytes_.empty()) return false;
  return Guarded([this] {
    jpeg_mem_src(&cinfo_, bytes_.data(), static_cast<unsigned long>(bytes_.size()));
    jpeg_read_header(&cinfo_, TRUE);
  });
}

}  // namespace codecs
