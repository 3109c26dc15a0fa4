// Ends a fetch that runs on another thread at once: the fetch waits in a curl multi handle that
// Cancel wakes, and then stops with nothing.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace qr {

class FetchCancel {
 public:
  // From any thread; a fetch that has not started yet stops as soon as it does.
  void Cancel();
  bool cancelled() const { return cancelled_; }

  // The fetch's multi handle while it waits in it (nullptr when it no longer does).
  void Attach(CURLM* multi);

 private:
  std::mutex mutex_;
  CURLM* multi_ = nullptr;
  std::atomic<bool> cancelled_{false};
};

}  // namespace qr
