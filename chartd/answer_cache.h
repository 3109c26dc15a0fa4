// Recent chart answers kept for requests that ask for the same picture again: a bounded,
// least-recently-used store sized in bytes, shared by every worker thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "http_answer.h"

namespace chartd {

class AnswerCache {
 public:
  // Holds answers up to `capacity_bytes` in all (keys, bodies and bookkeeping counted); an
  // answer larger than an eighth of that is never kept, so that one picture cannot empty it.
  explicit AnswerCache(size_t capacity_bytes);

  // The answer kept under `key` (a normalised request), or null; counts a hit or a miss.
  std::shared_ptr<const HttpAnswer> Find(const std::string& key);
  // Whether an answer is kept under `key`; counts nothing.
  bool Holds(const std::string& key) const;
  // Keeps `answer` under `key`, dropping the least recently used ones to make room.
  void Keep(const std::string& key, HttpAnswer answer);

  struct Figures {
    uint64_t hits = 0;
    uint64_t misses = 0;
    size_t entries = 0;
    size_t bytes = 0;
    size_t capacity_bytes = 0;
  };
  Figures figures() const;

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const HttpAnswer> answer;
    size_t bytes = 0;
  };
  using Order = std::list<Entry>;  // most recently used first

  void DropOldest();

  const size_t capacity_bytes_;
  mutable std::mutex mutex_;
  Order order_;
  std::unordered_map<std::string_view, Order::iterator> index_;  // views of the entries' keys
  size_t bytes_ = 0;
  std::atomic<uint64_t> hits_{0};
  std::atomic<uint64_t> misses_{0};
};

}  // namespace chartd
