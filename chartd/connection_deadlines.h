// Closes connections that do not deliver a complete request in time, even when they trickle
// bytes slowly enough to keep an inactivity time-out from ever firing, and new connections
// that do not greet (finish the TLS handshake and send a request byte) within a shorter time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace chartd {

class ConnectionDeadlines {
 public:
  enum class Overdue { kGreeting, kRequest };
  // Each connection gets `greeting` from its start for its first request byte, `limit` from
  // its start for its first complete request, and `limit` again from each completed answer.
  // `cut` hears of each connection cut, on the watcher's thread.
  ConnectionDeadlines(std::chrono::milliseconds limit, std::chrono::milliseconds greeting,
                      std::function<void(Overdue)> cut);
  ~ConnectionDeadlines();
  ConnectionDeadlines(const ConnectionDeadlines&) = delete;
  ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

  struct Entry;
  Entry* Add(int fd);    // a connection was accepted
  void Greeted(Entry*);  // its first request byte arrived
  void Restart(Entry*);  // it completed an answer
  void Remove(Entry*);   // it was closed; the entry is gone afterwards

 private:
  void Watch();
  void CutOverdue();

  const std::chrono::milliseconds limit_;
  const std::chrono::milliseconds greeting_;
  const std::function<void(Overdue)> cut_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::unordered_map<Entry*, std::unique_ptr<Entry>> entries_;
  std::thread watcher_;
};

}  // namespace chartd
