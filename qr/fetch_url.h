// FetchUrl: an HTTP(S) GET that returns the body, or nothing. Failures before the body give an
// empty answer; a body broken off part-way is returned as far as it came.
#pragma once

#include <chrono>

#include "qr/fetch_cancel.h"
#include "base/text_bytes.h"

namespace kestrune {

// An authority file larger than this is not read.
inline constexpr size_t kMaxCaFileBytes = size_t{4} << 20;

struct FetchOptions {
  // Trusted in addition to the system's authorities when the file exists (PEM, any number of
  // certificates). Verification is never switched off.
  Text extra_ca_file;
  std::chrono::milliseconds connect_timeout{15000};
  // The fetch ends when no byte of the answer has arrived for this long (waiting for the
  // answer to start included); what came before is kept.
  std::chrono::milliseconds stall_timeout{20000};
  std::chrono::milliseconds total_timeout{60000};
  // A larger answer is not a picture this program wants: the fetch stops and returns nothing.
  size_t max_bytes = size_t{16} << 20;
  // Set when another thread may end the fetch at once (it then returns nothing).
  FetchCancel* cancel = nullptr;
};

// The build's chart authority file and the time and size bounds above.
FetchOptions DefaultFetchOptions();

// Uses no call of the platform layer, so it may run on a worker thread while the window waits.
Bytes FetchUrl(const Text& address);
Bytes FetchUrl(const Text& address, const FetchOptions& options);

}  // namespace kestrune
