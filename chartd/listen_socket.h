// The listening TCP socket: the one a service manager hands over (socket activation), or one
// opened by chartd itself so that bind errors are reported clearly.
#pragma once

#include <string>

#include "base/result.h"
#include "base/unique_fd.h"

namespace chartd {

struct ListenSocket {
  base::UniqueFd fd;
  int port = 0;  // the bound port, also when 0 was asked for
  // Handed over by a service manager, which keeps it listening after chartd has gone.
  bool handed_over = false;
};

// The socket handed over by a service manager when there is one (systemd's protocol: LISTEN_PID
// names this process, LISTEN_FDS counts the descriptors from 3 on; exactly one listening TCP
// socket is accepted); address and port are then not used. Otherwise binds a non-blocking
// socket to the numeric address (IPv4 or IPv6) and port and listens.
base::Result<ListenSocket> OpenListenSocket(const std::string& address, int port);

}  // namespace chartd
