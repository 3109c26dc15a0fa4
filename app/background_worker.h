// A thread kept for the program's waits, so that each click does not start and end a thread of
// its own: started at the first wait, then reused.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace app {

class BackgroundWorker {
 public:
  // An idle worker for the calling (user-interface) thread. A wait inside a wait (a timer's
  // handler that waits again) gets a second worker, kept as well. Workers live until the
  // process ends; each then sits idle.
  static BackgroundWorker& Idle();

  // Runs `work` on the worker's thread, then calls `ended` there. One job at a time.
  void Start(std::function<void()> work, std::function<void()> ended);
  // Returns once the job started last has ended.
  void WaitUntilIdle();

 private:
  BackgroundWorker();
  void Serve();
  bool busy() const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> work_;
  std::function<void()> ended_;
  bool busy_ = false;
};

}  // namespace app
