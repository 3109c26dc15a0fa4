// The HTTPS server around AnswerRequest: GnuTLS sessions on non-blocking sockets, a pool of
// threads sharing one epoll set, and limits on connections and time per request.
#include "chart_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "connection_deadlines.h"
#include "http_connection.h"
#include "listen_socket.h"
#include "session_tickets.h"
#include "tls_credentials.h"

namespace chartd {
namespace {

constexpr int kAcceptBatch = 16;

std::string FormatHost(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, host, sizeof host);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, host,
              sizeof host);
  }
  return host;
}

int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// "127.0.0.1:53122" or "[::1]:53122", as the access log shows clients.
std::string FormatClient(const sockaddr_storage& address) {
  const std::string host = FormatHost(address);
  std::string text = address.ss_family == AF_INET6 ? "[" : "";
  text.append(host).append(address.ss_family == AF_INET6 ? "]:" : ":");
  return text.append(std::to_string(PortOf(address)));
}

}  // namespace

// A connection with what the server keeps beside it: its deadline and its client's address.
struct Client {
  HttpConnection connection;
  ConnectionDeadlines::Entry* deadline;
  std::string host;
};

struct ChartServer::State {
  ServerOptions options;
  int port = 0;
  TlsCredentials credentials;
  std::optional<SessionTickets> tickets;  // TLS only
  std::optional<ConnectionDeadlines> deadlines;
  int listen_fd = -1;
  int epoll_fd = -1;
  int stop_fd = -1;
  std::vector<std::thread> workers;

  std::mutex mutex;  // guards what follows
  std::unordered_map<Client*, std::unique_ptr<Client>> clients;
  std::unordered_map<std::string, int> per_host;
  bool listening_paused = false;

  void Work();
  void AcceptSome();
  void Admit(int fd, const sockaddr_storage& address);
  void Serve(Client* client);
  void Close(Client* client);
  void Watch(int fd, void* key, uint32_t events, int operation) const;
};

void ChartServer::State::Watch(int fd, void* key, uint32_t events, int operation) const {
  epoll_event event{};
  event.events = events;
  event.data.ptr = key;
  epoll_ctl(epoll_fd, operation, fd, &event);
}

// Each worker takes whichever socket is ready; one-shot events hand a socket to one worker at
// a time, which arms it again when it is done with it.
void ChartServer::State::Work() {
  epoll_event events[32];
  while (true) {
    const int ready = epoll_wait(epoll_fd, events, 32, -1);
    for (int i = 0; i < ready; ++i) {
      void* key = events[i].data.ptr;
      if (key == &stop_fd) return;
      if (key == &listen_fd) {
        AcceptSome();
      } else {
        Serve(static_cast<Client*>(key));
      }
    }
  }
}

// Accepts waiting connections up to the total limit; beyond it they wait in the kernel's queue
// until a connection closes.
void ChartServer::State::AcceptSome() {
  for (int i = 0; i < kAcceptBatch; ++i) {
    {
      std::lock_guard lock(mutex);
      if (static_cast<int>(clients.size()) >= options.max_connections) {
        listening_paused = true;
        return;
      }
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listen_fd, reinterpret_cast<sockaddr*>(&address), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    Admit(fd, address);
  }
  Watch(listen_fd, &listen_fd, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_MOD);
}

void ChartServer::State::Admit(int fd, const sockaddr_storage& address) {
  std::string host = FormatHost(address);
  Client* client;
  {
    std::lock_guard lock(mutex);
    int& count = per_host[host];
    if (count >= options.max_per_client) {
      close(fd);  // beyond the per-client limit: closed at once
      return;
    }
    ++count;
    // Without TCP_NODELAY small answers wait for delayed acknowledgements (about 40 ms each).
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto owned = std::unique_ptr<Client>(new Client{
        HttpConnection(fd, credentials.get(), tickets ? &*tickets : nullptr,
                       options.access_log ? FormatClient(address) : std::string(),
                       options.access_log),
        deadlines->Add(fd), std::move(host)});
    client = owned.get();
    clients.emplace(client, std::move(owned));
  }
  Watch(fd, client, EPOLLIN | EPOLLRDHUP | EPOLLONESHOT, EPOLL_CTL_ADD);
}

void ChartServer::State::Serve(Client* client) {
  const Io next = client->connection.Advance();
  if (client->connection.TakeAnswered()) deadlines->Restart(client->deadline);
  if (next == Io::kClosed) {
    Close(client);
    return;
  }
  const uint32_t direction = next == Io::kWantWrite ? EPOLLOUT : EPOLLIN | EPOLLRDHUP;
  Watch(client->connection.fd(), client, direction | EPOLLONESHOT, EPOLL_CTL_MOD);
}

void ChartServer::State::Close(Client* client) {
  epoll_ctl(epoll_fd, EPOLL_CTL_DEL, client->connection.fd(), nullptr);
  deadlines->Remove(client->deadline);  // before the descriptor closes, see CutOverdue
  bool resume = false;
  {
    std::lock_guard lock(mutex);
    if (--per_host[client->host] == 0) per_host.erase(client->host);
    clients.erase(client);  // closes the socket
    resume = listening_paused;
    listening_paused = false;
  }
  if (resume) Watch(listen_fd, &listen_fd, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_MOD);
}

Result<std::unique_ptr<ChartServer>> ChartServer::Start(const ServerOptions& options) {
  using R = Result<std::unique_ptr<ChartServer>>;
  auto state = std::make_unique<State>();
  state->options = options;
  if (!options.plain) {
    Result<TlsCredentials> credentials = LoadTlsCredentials(options.cert_file, options.key_file);
    if (!credentials) return R::Fail(credentials.error);
    state->credentials = std::move(*credentials.value);
    state->tickets.emplace();
  }
  Result<ListenSocket> socket = OpenListenSocket(options.address, options.port);
  if (!socket) return R::Fail(socket.error);
  state->listen_fd = socket.value->fd;
  state->port = socket.value->port;
  state->deadlines.emplace(std::chrono::seconds(options.timeout_seconds));
  state->epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  state->stop_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (state->epoll_fd < 0 || state->stop_fd < 0) {
    return R::Fail("cannot start the event loop: out of file descriptors");
  }
  state->Watch(state->stop_fd, &state->stop_fd, EPOLLIN, EPOLL_CTL_ADD);
  state->Watch(state->listen_fd, &state->listen_fd, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_ADD);
  const unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                               : std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < threads; ++i) state->workers.emplace_back([s = state.get()] { s->Work(); });
  return R::Ok(std::unique_ptr<ChartServer>(new ChartServer(std::move(state))));
}

ChartServer::ChartServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

ChartServer::~ChartServer() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(state_->stop_fd, &one, sizeof one);
  for (std::thread& worker : state_->workers) worker.join();
  for (auto& [key, client] : state_->clients) state_->deadlines->Remove(client->deadline);
  state_->clients.clear();
  for (int fd : {state_->listen_fd, state_->epoll_fd, state_->stop_fd}) {
    if (fd >= 0) close(fd);
  }
}

int ChartServer::port() const { return state_->port; }

std::string ChartServer::BaseAddress() const {
  const std::string& address = state_->options.address;
  const std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  return std::string(state_->options.plain ? "http" : "https") + "://" + host + ":" +
         std::to_string(state_->port);
}

}  // namespace chartd
