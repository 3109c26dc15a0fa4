// Event objects: a flag that one thread sets and another waits for (MsgWaitForMultipleObjects).
// They are the one part of the layer that other threads may touch, so their table has a lock of
// its own; setting an event wakes the user-interface thread's wait.
#pragma once

#include "platform/win32/kernel.h"

namespace platform {

// Whether the handle is a live event, and whether it is set. An auto-reset event that is found
// set is reset by the same call, as a wait that it ends would do.
bool IsEvent(HANDLE handle);
bool TakeEventSignal(HANDLE handle);
// CloseHandle for an event; false when the handle is none.
bool CloseEvent(HANDLE handle);

}  // namespace platform
