#include "app/background_worker.h"

#include <thread>
#include <vector>

namespace app {

BackgroundWorker& BackgroundWorker::Idle() {
  // Never destroyed: a worker's thread may still sit in its wait when the process ends, and the
  // static destructors must not pull its mutex away from under it.
  static auto* workers = new std::vector<BackgroundWorker*>;
  for (BackgroundWorker* worker : *workers) {
    if (!worker->busy()) return *worker;
  }
  workers->push_back(new BackgroundWorker);
  return *workers->back();
}

BackgroundWorker::BackgroundWorker() {
  std::thread([this] { Serve(); }).detach();
}

bool BackgroundWorker::busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void BackgroundWorker::Start(std::function<void()> work, std::function<void()> ended) {
  std::lock_guard<std::mutex> lock(mutex_);
  work_ = std::move(work);
  ended_ = std::move(ended);
  busy_ = true;
  changed_.notify_all();
}

void BackgroundWorker::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void BackgroundWorker::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return work_ != nullptr; });
    std::function<void()> work = std::move(work_);
    std::function<void()> ended = std::move(ended_);
    work_ = nullptr;
    lock.unlock();
    work();
    ended();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace app
