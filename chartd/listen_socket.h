// The listening TCP socket, opened by chartd itself so that bind errors are reported clearly.
#pragma once

#include <string>

#include "result.h"

namespace chartd {

struct ListenSocket {
  int fd = -1;
  int port = 0;  // the bound port, also when 0 was asked for
};

// Binds a non-blocking socket to the numeric address (IPv4 or IPv6) and port and listens.
Result<ListenSocket> OpenListenSocket(const std::string& address, int port);

}  // namespace chartd
