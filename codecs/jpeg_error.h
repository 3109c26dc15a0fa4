// libjpeg's error contract for every coder here: errors jump back to a setjmp point instead of
// exiting, messages are not printed, and data that ends early or runs into a marker is an error
// (libjpeg would otherwise fill the rest of the picture with grey and call it a success).
#pragma once

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace codecs {

struct JpegErrorJump {
  jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
};

// Installs the manager on a compress or decompress struct (through its common part).
jpeg_error_mgr* UseJpegErrorJump(JpegErrorJump* error);

// Ends the current libjpeg call through the error jump.
[[noreturn]] void JumpOnJpegError(j_common_ptr cinfo);

}  // namespace codecs
