// Cancelling a fetch from another thread.
#include "qr/fetch_cancel.h"

namespace qr {

void FetchCancel::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

void FetchCancel::Attach(CURLM* multi) {
  std::lock_guard<std::mutex> lock(mutex_);
  multi_ = multi;
}

}  // namespace qr
