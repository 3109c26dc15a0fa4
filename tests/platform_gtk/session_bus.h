// A private D-Bus session bus for a test process. It starts no services on demand: only the
// daemons that the test starts itself answer on it. (The desktop's session configuration would
// start portals on the first request, one of which mounts a file system in XDG_RUNTIME_DIR.)
#pragma once

#include <sys/types.h>

#include <string>

namespace kestrune_test {

class SessionBus {
 public:
  SessionBus() = default;
  ~SessionBus();  // stops the bus and unsets DBUS_SESSION_BUS_ADDRESS
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // Starts the bus, its configuration written to the XSession's runtime folder, and points
  // DBUS_SESSION_BUS_ADDRESS of this process (and so of the programs it starts) at it; false
  // when it does not come up.
  bool Start();

 private:
  pid_t pid_ = -1;
};

}  // namespace kestrune_test
