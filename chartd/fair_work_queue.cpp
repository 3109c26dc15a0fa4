// A bounded job queue served round-robin by client.
#include "fair_work_queue.h"

namespace chartd {

FairWorkQueue::FairWorkQueue(int threads, size_t capacity, size_t per_client)
    : capacity_(capacity), per_client_(per_client) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

// Lets running jobs finish, since join waits for them; jobs still queued are dropped without being
// run.
FairWorkQueue::~FairWorkQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

// Returns false, without keeping the job, when the queue is stopping or full or the client has its
// share waiting.
bool FairWorkQueue::Submit(const std::string& client, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queued_ >= capacity_) return false;
    std::deque<std::function<void()>>& jobs = waiting_[client];
    if (jobs.size() >= per_client_) return false;
    // Only a client's first waiting job adds a turn, so a client is in turns_ at most once. If A
    // queues three jobs and then B one, they are taken as A, B, A, A.
    if (jobs.empty()) turns_.push_back(client);
    jobs.push_back(std::move(job));
    ++queued_;
  }
  ready_.notify_one();
  return true;
}

void FairWorkQueue::Run() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || queued_ > 0; });
      // Tested before any job is taken, so a stop wins over a filled queue.
      if (stopping_) return;
      const std::string client = std::move(turns_.front());
      turns_.pop_front();
      std::deque<std::function<void()>>& jobs = waiting_[client];
      job = std::move(jobs.front());
      jobs.pop_front();
      --queued_;
      // A client with more waiting goes to the back of the line.
      if (jobs.empty()) {
        waiting_.erase(client);
      } else {
        turns_.push_back(client);
      }
    }
    // Run without the lock, so that other threads can submit and take jobs meanwhile.
    job();
  }
}

}  // namespace chartd
