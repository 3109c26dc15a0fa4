// Closes connections that do not deliver a complete request in time, even when they trickle
// bytes slowly enough to keep an inactivity time-out from ever firing.
#include "connection_deadlines.h"

#include <sys/socket.h>

#include <algorithm>

namespace chartd {

using Clock = std::chrono::steady_clock;

struct ConnectionDeadlines::Entry {
  int fd;
  std::atomic<Clock::rep> since;  // start of the current period, in Clock ticks
  std::atomic<bool> greeted = false;
  bool cut = false;
};

ConnectionDeadlines::ConnectionDeadlines(std::chrono::milliseconds limit,
                                         std::chrono::milliseconds greeting,
                                         std::function<void(Overdue)> cut)
    : limit_(limit),
      greeting_(std::min(greeting, limit)),
      cut_(std::move(cut)),
      watcher_([this] { Watch(); }) {}

ConnectionDeadlines::~ConnectionDeadlines() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  watcher_.join();
}

ConnectionDeadlines::Entry* ConnectionDeadlines::Add(int fd) {
  auto entry = std::make_unique<Entry>();
  entry->fd = fd;
  entry->since = Clock::now().time_since_epoch().count();
  Entry* raw = entry.get();
  std::lock_guard lock(mutex_);
  entries_.emplace(raw, std::move(entry));
  return raw;
}

void ConnectionDeadlines::Greeted(Entry* entry) { entry->greeted = true; }

void ConnectionDeadlines::Restart(Entry* entry) {
  entry->since = Clock::now().time_since_epoch().count();
}

void ConnectionDeadlines::Remove(Entry* entry) {
  std::lock_guard lock(mutex_);
  entries_.erase(entry);
}

void ConnectionDeadlines::Watch() {
  const auto tick =
      std::clamp(greeting_ / 4, std::chrono::milliseconds(20), std::chrono::milliseconds(250));
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, tick, [this] { return stopping_; })) CutOverdue();
}

// Shutting the socket down (not closing it) wakes the server's event loop, which then sees the
// end of the stream and closes the connection itself; the descriptor stays valid until Remove.
void ConnectionDeadlines::CutOverdue() {
  const Clock::rep now = Clock::now().time_since_epoch().count();
  const Clock::rep limit = std::chrono::duration_cast<Clock::duration>(limit_).count();
  const Clock::rep greeting = std::chrono::duration_cast<Clock::duration>(greeting_).count();
  for (auto& [raw, entry] : entries_) {
    const bool greeted = entry->greeted;
    if (entry->cut || now - entry->since.load() <= (greeted ? limit : greeting)) continue;
    shutdown(entry->fd, SHUT_RDWR);
    entry->cut = true;
    if (cut_) cut_(greeted ? Overdue::kRequest : Overdue::kGreeting);
  }
}

}  // namespace chartd
