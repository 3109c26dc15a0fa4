// FetchUrl: an HTTP(S) GET that returns the body, or nothing. Failures before the body give an
// empty answer; a body broken off part-way is returned as far as it came. FetchAnswerOf does the
// same and also says how the fetch ended, for the line that explains an empty picture box.
#pragma once

#include <chrono>
#include <string>

#include "base/text_bytes.h"
#include "qr/fetch_cancel.h"

namespace qr {

// An authority file larger than this is not read.
inline constexpr size_t kMaxCaFileBytes = size_t{4} << 20;

struct FetchOptions {
  // Trusted in addition to the system's authorities when the file exists (PEM, any number of
  // certificates): a path as the file system names it (UTF-8 here), whatever its script.
  // Verification is never switched off.
  std::string extra_ca_file;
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

// What a fetch brought and how it ended.
struct FetchAnswer {
  base::Bytes body;  // as FetchUrl returns it
  // Empty when the answer came whole; else what failed, in plain words, with curl's own words.
  std::string failure;
  long status = 0;            // the last answer's HTTP status; 0 when none came
  std::string status_reason;  // that answer's X-Chartd-Reason header, when it had one
  std::string service;        // "host:port" of the address; empty when it does not split
};

// Uses no call of the platform layer, so it may run on a worker thread while the window waits.
base::Bytes FetchUrl(const base::Text& address);
base::Bytes FetchUrl(const base::Text& address, const FetchOptions& options);
FetchAnswer FetchAnswerOf(const base::Text& address, const FetchOptions& options);

}  // namespace qr
