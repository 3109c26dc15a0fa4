// Events in a handle table guarded by a mutex; SetEvent wakes the backend's wait.
#include "platform/kernel/event_object.h"

#include <mutex>

#include "platform/backend/backend.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/last_error.h"

namespace platform {
namespace {

struct Event {
  bool manual_reset = false;
  bool set = false;
};

struct EventTable {
  std::mutex mutex;
  HandleTable<HANDLE, Event, kEventTag> table;
};

// Not a part of the layer's state: SetEvent comes from worker threads, and the layer's parts
// belong to the user-interface thread.
EventTable& Events() {
  static EventTable events;
  return events;
}

// Sets or clears a live event under the lock; false, with ERROR_INVALID_HANDLE, for anything else.
bool SetEventState(HANDLE handle, bool set) {
  EventTable& events = Events();
  std::lock_guard<std::mutex> lock(events.mutex);
  Event* event = events.table.Resolve(handle);
  if (event == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  event->set = set;
  return true;
}

}  // namespace

bool IsEvent(HANDLE handle) {
  EventTable& events = Events();
  std::lock_guard<std::mutex> lock(events.mutex);
  return events.table.Resolve(handle) != nullptr;
}

bool TakeEventSignal(HANDLE handle) {
  EventTable& events = Events();
  std::lock_guard<std::mutex> lock(events.mutex);
  Event* event = events.table.Resolve(handle);
  if (event == nullptr || !event->set) return false;
  if (!event->manual_reset) event->set = false;
  return true;
}

bool CloseEvent(HANDLE handle) {
  EventTable& events = Events();
  std::lock_guard<std::mutex> lock(events.mutex);
  return events.table.Remove(handle) != nullptr;
}

}  // namespace platform

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCSTR) {
  auto event = std::make_unique<platform::Event>();
  event->manual_reset = manual_reset != FALSE;
  event->set = initial_state != FALSE;
  platform::EventTable& events = platform::Events();
  std::lock_guard<std::mutex> lock(events.mutex);
  HANDLE handle = events.table.Add(std::move(event));
  if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

BOOL WINAPI SetEvent(HANDLE handle) {
  if (!platform::SetEventState(handle, true)) return FALSE;
  // The user-interface thread may be waiting for this event.
  if (platform::HasBackend()) platform::CurrentBackend().Wake();
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE handle) {
  return platform::SetEventState(handle, false) ? TRUE : FALSE;
}
