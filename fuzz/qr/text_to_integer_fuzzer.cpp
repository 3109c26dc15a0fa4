// Feeds arbitrary text to TextToInteger; whatever it reads must write back as text that reads
// as the same number.
#include <cstdint>
#include <cstdlib>

#include "qr/text_to_integer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const base::Text text(reinterpret_cast<const char*>(data), size);
  const int32_t value = qr::TextToInteger(text);
  if (qr::TextToInteger(qr::IntegerToText(value)) != value) std::abort();
  return 0;
}
