// Closes connections that do not deliver a complete request in time, even when they trickle
// bytes slowly enough to keep an inactivity time-out from ever firing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace chartd {

class ConnectionDeadlines {
 public:
  // Each connection gets `limit` from its start, and again from each completed answer.
  explicit ConnectionDeadlines(std::chrono::milliseconds limit);
  ~ConnectionDeadlines();
  ConnectionDeadlines(const ConnectionDeadlines&) = delete;
  ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

  struct Entry;
  Entry* Add(int fd);    // a connection was accepted
  void Restart(Entry*);  // it completed an answer
  void Remove(Entry*);   // it was closed; the entry is gone afterwards

 private:
  void Watch();
  void CutOverdue();

  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::unordered_map<Entry*, std::unique_ptr<Entry>> entries_;
  std::thread watcher_;
};

}  // namespace chartd
