// Error manager for libjpeg that longjmps to the caller's setjmp point.
#include "codecs/jpeg_error.h"

// clang-format off
#include <jerror.h>
// clang-format on

namespace codecs {
namespace {

// Warnings (corrupt-data notices the decoder recovers from) are not printed; data that ends
// early is an error.
void OnMessage(j_common_ptr cinfo, int level) {
  const int code = cinfo->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) JumpOnJpegError(cinfo);
}

}  // namespace

void JumpOnJpegError(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegErrorJump*>(cinfo->err);
  std::longjmp(error->jump, 1);
}

jpeg_error_mgr* UseJpegErrorJump(JpegErrorJump* error) {
  jpeg_error_mgr* manager = jpeg_std_error(&error->manager);
  manager->error_exit = JumpOnJpegError;
  manager->emit_message = OnMessage;
  return manager;
}

}  // namespace codecs
