// Runs CPU-heavy jobs on threads of their own, taking the clients that wait in turn, with a
// bound on how many jobs may wait in all and per client. The server's event threads stay free
// for cheap requests, and one client's flood of heavy ones delays other clients' by at most one
// job each.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace chartd {

class FairWorkQueue {
 public:
  FairWorkQueue(int threads, size_t capacity, size_t per_client);
  // Drops the jobs still waiting and waits for the running ones.
  ~FairWorkQueue();
  FairWorkQueue(const FairWorkQueue&) = delete;
  FairWorkQueue& operator=(const FairWorkQueue&) = delete;

  // False when the queue or this client's share of it is full; the job is then not run.
  bool Submit(const std::string& client, std::function<void()> job);

 private:
  void Run();

  const size_t capacity_;
  const size_t per_client_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> turns_;  // clients with waiting jobs, the next one first
  std::unordered_map<std::string, std::deque<std::function<void()>>> waiting_;
  size_t queued_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace chartd
