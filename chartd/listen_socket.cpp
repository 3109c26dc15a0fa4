// The listening TCP socket: handed over by a service manager, or opened by chartd itself. The
// hand-over protocol is written out here instead of linking libsystemd for these few lines.
#include "listen_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace chartd {
namespace {

constexpr int kBacklog = 511;

int BoundPort(int fd) {
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return 0;
  if (bound.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

// The first descriptor a service manager passes.
constexpr int kFirstHandedFd = 3;

bool IsListeningTcpSocket(int fd) {
  int type = 0, listening = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) return false;
  length = sizeof listening;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening)
    return false;
  sockaddr_storage bound{};
  length = sizeof bound;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return false;
  return bound.ss_family == AF_INET || bound.ss_family == AF_INET6;
}

// How many descriptors the service manager handed to this process: 0 when none, or when the
// variables were meant for another process (a parent that did not clear them).
base::Result<int> HandedOverCount() {
  const char* pid_text = std::getenv("LISTEN_PID");
  const char* count_text = std::getenv("LISTEN_FDS");
  if (pid_text == nullptr || count_text == nullptr) return base::Result<int>::Ok(0);
  char* end = nullptr;
  if (std::strtol(pid_text, &end, 10) != getpid() || *end != '\0') return base::Result<int>::Ok(0);
  const long count = std::strtol(count_text, &end, 10);
  if (*end != '\0' || count < 0 || count > 1000) {
    return base::Result<int>::Fail("LISTEN_FDS=" + std::string(count_text) +
                                   " is not a count of sockets");
  }
  return base::Result<int>::Ok(static_cast<int>(count));
}

// The handed-over socket, made non-blocking and closed on exec like one chartd opens.
base::Result<ListenSocket> AdoptHandedOverSocket(int count) {
  using R = base::Result<ListenSocket>;
  if (count != 1) {
    return R::Fail("the service manager handed over " + std::to_string(count) +
                   " sockets; chartd serves exactly one (one ListenStream= in the socket unit)");
  }
  if (!IsListeningTcpSocket(kFirstHandedFd)) {
    return R::Fail("the descriptor the service manager handed over is not a listening TCP socket");
  }
  fcntl(kFirstHandedFd, F_SETFD, FD_CLOEXEC);
  fcntl(kFirstHandedFd, F_SETFL, fcntl(kFirstHandedFd, F_GETFL) | O_NONBLOCK);
  return R::Ok(ListenSocket{base::UniqueFd(kFirstHandedFd), BoundPort(kFirstHandedFd), true});
}

}  // namespace

base::Result<ListenSocket> OpenListenSocket(const std::string& address, int port) {
  const base::Result<int> handed_over = HandedOverCount();
  // The variables describe this process's descriptors only: nothing chartd starts inherits them.
  unsetenv("LISTEN_PID");
  unsetenv("LISTEN_FDS");
  unsetenv("LISTEN_FDNAMES");
  if (!handed_over) return base::Result<ListenSocket>::Fail(handed_over.error);
  if (*handed_over.value > 0) return AdoptHandedOverSocket(*handed_over.value);

  const std::string where = address + " port " + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (status != 0) {
    return base::Result<ListenSocket>::Fail("cannot listen on " + where + ": " +
                                            gai_strerror(status) +
                                            " (give a numeric IPv4 or IPv6 address)");
  }
  base::UniqueFd owned(socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int fd = owned.get();
  if (!owned) {
    freeaddrinfo(found);
    return base::Result<ListenSocket>::Fail("cannot create a socket: " +
                                            std::string(strerror(errno)));
  }
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // restart while old ones linger
  if (found->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  const bool bound = bind(fd, found->ai_addr, found->ai_addrlen) == 0;
  freeaddrinfo(found);
  if (!bound || listen(fd, kBacklog) != 0) {
    const std::string why = strerror(errno);
    return base::Result<ListenSocket>::Fail("cannot listen on " + where + ": " + why);
  }
  const int bound_port = BoundPort(fd);
  return base::Result<ListenSocket>::Ok(ListenSocket{std::move(owned), bound_port});
}

}  // namespace chartd
