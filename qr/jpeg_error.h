// libjpeg's error contract for this library: errors jump back to a setjmp point instead of
// exiting, and messages are not printed.
#pragma once

#include <stdio.h>  // jpeglib.h needs FILE and size_t first

#include <csetjmp>

#include <jpeglib.h>

namespace kestrune {

struct JpegErrorJump {
  jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
};

// Installs the manager on a compress or decompress struct (through its common part).
jpeg_error_mgr* UseJpegErrorJump(JpegErrorJump* error);

}  // namespace kestrune
