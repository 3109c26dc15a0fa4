// Bench-only converter: one ConvertToJpeg call with the program's settings, for process-level
// comparisons with other tools. Usage: qr_convert IN OUT; exit code 0 when the JPEG was written.
// qr_convert --start only starts and ends, so that the cost of starting the process is known.
#include <cstdio>
#include <cstring>

#include "qr/convert_to_jpeg.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--start") == 0) return 0;
  if (argc != 3) {
    std::fprintf(stderr, "usage: qr_convert IN OUT\n");
    return 2;
  }
  const int result = qr::ConvertToJpeg(argv[1], argv[2], qr::JpegColour::kColour, 75,
                                       qr::HuffmanTables::kOptimized, 0);
  return result == qr::kConvertDone ? 0 : 1;
}
