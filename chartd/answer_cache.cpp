// A least-recently-used store of chart answers, sized in bytes.
#include "answer_cache.h"

namespace chartd {
namespace {

// What an entry costs beyond its strings: the list node, the index slot, the shared answer.
constexpr size_t kEntryOverhead = 192;

size_t CostOf(const std::string& key, const HttpAnswer& answer) {
  return kEntryOverhead + key.size() + answer.body.size() + answer.content_type.size() +
         answer.etag.size();
}

}  // namespace

AnswerCache::AnswerCache(size_t capacity_bytes) : capacity_bytes_(capacity_bytes) {}

std::shared_ptr<const HttpAnswer> AnswerCache::Find(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) {
    ++misses_;
    return nullptr;
  }
  ++hits_;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->answer;
}

bool AnswerCache::Holds(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return index_.contains(key);
}

void AnswerCache::Keep(const std::string& key, HttpAnswer answer) {
  const size_t bytes = CostOf(key, answer);
  if (bytes > capacity_bytes_ / 8) return;
  auto shared = std::make_shared<const HttpAnswer>(std::move(answer));
  std::lock_guard lock(mutex_);
  if (index_.contains(key)) return;  // another worker drew the same picture meanwhile
  while (!order_.empty() && bytes_ + bytes > capacity_bytes_) DropOldest();
  order_.push_front(Entry{key, std::move(shared), bytes});
  index_.emplace(order_.front().key, order_.begin());
  bytes_ += bytes;
}

void AnswerCache::DropOldest() {
  const Entry& oldest = order_.back();
  bytes_ -= oldest.bytes;
  index_.erase(oldest.key);
  order_.pop_back();
}

AnswerCache::Figures AnswerCache::figures() const {
  std::lock_guard lock(mutex_);
  return Figures{hits_, misses_, order_.size(), bytes_, capacity_bytes_};
}

}  // namespace chartd
