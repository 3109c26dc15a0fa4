// libjpeg's error contract for this library: errors jump back to a setjmp point instead of
// exiting, and messages are not printed.
#pragma once

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace kestrune {

struct JpegErrorJump {
  jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
};

// Installs the manager on a compress or decompress struct (through its common part).
jpeg_error_mgr* UseJpegErrorJump(JpegErrorJump* error);

}  // namespace kestrune
