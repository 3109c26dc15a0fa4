// Error manager for libjpeg that longjmps to the caller's setjmp point.
#include "qr/jpeg_error.h"

namespace kestrune {
namespace {

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegErrorJump*>(cinfo->err);
  std::longjmp(error->jump, 1);
}

// Warnings (corrupt-data notices the decoder recovers from) are not printed.
void Silent(j_common_ptr, int) {}

}  // namespace

jpeg_error_mgr* UseJpegErrorJump(JpegErrorJump* error) {
  jpeg_error_mgr* manager = jpeg_std_error(&error->manager);
  manager->error_exit = JumpOnError;
  manager->emit_message = Silent;
  return manager;
}

}  // namespace kestrune
