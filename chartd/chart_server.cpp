// The HTTPS server around AnswerRequest: GnuTLS sessions on non-blocking sockets, a pool of
// threads sharing one epoll set, a fair queue for costly charts, limits on connections and
// time per request, metrics, certificate reload and a graceful stop.
#include "chart_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "answer_cache.h"
#include "connection_deadlines.h"
#include "fair_work_queue.h"
#include "http_connection.h"
#include "listen_socket.h"
#include "server_metrics.h"
#include "session_tickets.h"
#include "tls_credentials.h"

namespace chartd {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAcceptBatch = 16;
// Costly charts that may wait in all, and per client address.
constexpr size_t kCostlyQueue = 64;
constexpr size_t kCostlyQueuePerClient = 16;
// How long accepting pauses when the process is out of file descriptors.
constexpr long kDescriptorRetryNanos = 100'000'000;
// How soon a full server looks again for a request that has turned slow.
constexpr long kSlowRequestRetryNanos = 10'000'000;
// At the connection limit, a request under way that has come more slowly than this on average,
// once its first tenth of a second has passed, gives its slot up to a new connection: a client
// that sends its request a byte at a time cannot hold slots that others would use in
// milliseconds. A new connection that has sent nothing for as long counts as waiting.
constexpr Clock::duration kSlowRequestGrace = std::chrono::milliseconds(100);
constexpr double kMinRequestBytesPerSecond = 1024;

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

// Whether a listening socket has a connection in its queue.
bool ConnectionWaiting(int listen_fd) {
  pollfd waiting{listen_fd, POLLIN, 0};
  return poll(&waiting, 1, 0) > 0;
}

bool IsLoopback(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return (ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr) >> 24) == 127;
  }
  if (address.ss_family != AF_INET6) return false;
  const in6_addr& ip = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
  return IN6_IS_ADDR_LOOPBACK(&ip) || (IN6_IS_ADDR_V4MAPPED(&ip) && ip.s6_addr[12] == 127);
}

bool HasUnreadInput(int fd) {
  int bytes = 0;
  return ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0;
}

// Never 0, which stands for "busy".
Clock::rep NowTicks() { return std::max<Clock::rep>(1, Clock::now().time_since_epoch().count()); }

std::string UrlHost(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

HttpAnswer Busy() {
  return HttpAnswer{503,
                    "text/plain; charset=utf-8",
                    "busy: too many large charts are waiting; try again shortly\n",
                    Caching::kNoStore,
                    {},
                    {}};
}

}  // namespace

// A connection with what the server keeps beside it.
struct Client {
  Client(base::UniqueFd fd, TlsSettings tls, const sockaddr_storage& address,
         const ServeSettings* settings, ConnectionDeadlines::Entry* entry, std::string client_host)
      : connection(std::move(fd), std::move(tls), FormatClient(address), settings),
        deadline(entry),
        host(std::move(client_host)),
        // Loopback clients share one address, so there a connection is the client whose turn
        // comes in the costly queue (one connection has one costly request at a time).
        queue_turn(IsLoopback(address) ? connection.client() : host) {}
  HttpConnection connection;
  ConnectionDeadlines::Entry* deadline;
  std::string host;
  std::string queue_turn;
  std::atomic<bool> greeted = false;  // also read by evictions, under State::mutex
  bool evicted = false;               // guarded by State::mutex
  // When it began to wait for a request (at least 1); 0 while a worker or a job has it.
  std::atomic<Clock::rep> idle_since{0};
  // When it was first seen in the middle of a request (at least 1), and that request's bytes
  // so far; 0 while it is not.
  std::atomic<Clock::rep> request_since{0};
  std::atomic<size_t> request_bytes{0};
};

// A listening socket and what its connections serve.
struct Listener {
  base::UniqueFd fd;
  int port = 0;
  bool handed_over = false;  // by a service manager
  bool tls = false;
  ServeSettings settings;
};

struct ChartServer::State {
  ServerOptions options;
  TlsPriority priority;
  std::optional<SessionTickets> tickets;  // TLS only
  ServerMetrics metrics;
  std::optional<AnswerCache> answers;
  std::atomic<bool> stopping = false;
  Listener main;
  std::optional<Listener> metrics_listener;
  std::optional<ConnectionDeadlines> deadlines;
  std::unique_ptr<FairWorkQueue> costly;
  base::UniqueFd epoll_fd;
  base::UniqueFd stop_fd;
  base::UniqueFd retry_fd;  // a timer that resumes accepting after running out of descriptors
  std::vector<std::thread> workers;

  // Connections that had their turn with more answers ready (pipelining): each gets one more
  // turn after every look at the sockets, so a client that asks anew waits for one turn at
  // most, not for a round of every pipelining connection. Not armed while here.
  std::mutex backlog_mutex;
  std::deque<Client*> backlog;
  std::atomic<size_t> backlog_size = 0;

  std::mutex mutex;  // guards what follows
  std::shared_ptr<gnutls_certificate_credentials_st> credentials;
  std::unordered_map<Client*, std::unique_ptr<Client>> clients;
  std::unordered_map<std::string, int> per_host;
  bool listening_paused = false;
  std::condition_variable all_closed;

  void Work();
  void AcceptSome(Listener& listener);
  bool EvictLongestIdle();
  bool EvictSlowestRequest();
  void Evict(Client* client, Refusal reason);
  void RetryAcceptingIn(long nanoseconds);
  void PauseForDescriptors();
  void ResumeListening();
  void Admit(base::UniqueFd fd, const sockaddr_storage& address, const Listener& listener);
  void Serve(Client* client);
  void PutInBacklog(Client* client);
  Client* TakeFromBacklog();
  bool Defer(Client* client);
  void Close(Client* client);
  void BeginStop();
  void StopListening(const Listener& listener);
  std::string MetricsText();
  void Watch(int fd, void* key, uint32_t events, int operation) const;
};

void ChartServer::State::Watch(int fd, void* key, uint32_t events, int operation) const {
  epoll_event event{};
  event.events = events;
  event.data.ptr = key;
  epoll_ctl(epoll_fd.get(), operation, fd, &event);
}

// Each worker takes whichever socket is ready; one-shot events hand a socket to one worker at
// a time, which arms it again when it is done with it. Between two looks at the sockets, it
// gives one connection of the backlog its next turn; while the backlog holds any, it only looks.
void ChartServer::State::Work() {
  epoll_event events[32];
  while (true) {
    const int ready = epoll_wait(epoll_fd.get(), events, 32, backlog_size.load() > 0 ? 0 : -1);
    for (int i = 0; i < ready; ++i) {
      void* key = events[i].data.ptr;
      if (key == &stop_fd) return;
      if (key == &retry_fd) {
        uint64_t expirations;
        [[maybe_unused]] const ssize_t got = read(retry_fd.get(), &expirations, sizeof expirations);
        ResumeListening();
      } else if (key == &main) {
        AcceptSome(main);
      } else if (metrics_listener && key == &*metrics_listener) {
        AcceptSome(*metrics_listener);
      } else {
        Serve(static_cast<Client*>(key));
      }
    }
    if (Client* next = TakeFromBacklog()) Serve(next);
  }
}

void ChartServer::State::PutInBacklog(Client* client) {
  std::lock_guard lock(backlog_mutex);
  backlog.push_back(client);
  backlog_size = backlog.size();
}

Client* ChartServer::State::TakeFromBacklog() {
  if (backlog_size.load() == 0) return nullptr;
  std::lock_guard lock(backlog_mutex);
  if (backlog.empty()) return nullptr;
  Client* client = backlog.front();
  backlog.pop_front();
  backlog_size = backlog.size();
  return client;
}

void ChartServer::State::ResumeListening() {
  if (stopping) return;
  Watch(main.fd.get(), &main, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_MOD);
  if (metrics_listener) {
    Watch(metrics_listener->fd.get(), &*metrics_listener, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_MOD);
  }
}

// Accepts waiting connections. At the total limit, the connection that has waited longest for
// a request is closed to make room, or else the one whose request comes slowest, if any comes
// too slowly; when neither is there, new ones wait in the kernel's queue until a connection
// closes or a request under way turns slow.
void ChartServer::State::AcceptSome(Listener& listener) {
  for (int i = 0; i < kAcceptBatch; ++i) {
    {
      std::lock_guard lock(mutex);
      if (static_cast<int>(clients.size()) >= options.max_connections) {
        // Nobody waits yet: the next connection wakes this again.
        if (!ConnectionWaiting(listener.fd.get())) break;
        // The evicted connection's close resumes accepting, as any close at the limit does.
        if (!EvictLongestIdle() && !EvictSlowestRequest()) RetryAcceptingIn(kSlowRequestRetryNanos);
        listening_paused = true;
        return;
      }
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listener.fd.get(), reinterpret_cast<sockaddr*>(&address), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // Out of descriptors the waiting connection stays queued and the socket stays readable:
      // accepting again at once would spin, so it pauses instead.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        PauseForDescriptors();
        return;
      }
      break;
    }
    Admit(base::UniqueFd(fd), address, listener);
  }
  Watch(listener.fd.get(), &listener, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_MOD);
}

// Called with the mutex held. A connection whose input no worker has read yet does not wait:
// it may hold a request (a new connection often does, when the workers are busy); nor does a
// new one in its first moments, which may be about to send one.
bool ChartServer::State::EvictLongestIdle() {
  const Clock::rep now = NowTicks();
  Client* longest = nullptr;
  Clock::rep oldest = 0;
  for (auto& [key, client] : clients) {
    const Clock::rep since = client->idle_since;
    if (since == 0 || client->evicted) continue;
    if (!client->greeted && now - since < kSlowRequestGrace.count()) continue;
    if ((longest == nullptr || since < oldest) && !HasUnreadInput(client->connection.fd())) {
      longest = client.get();
      oldest = since;
    }
  }
  if (longest == nullptr) return false;
  Evict(longest, Refusal::kEvictedAtLimit);
  return true;
}

// Called with the mutex held. The request under way that comes slowest, if it comes more slowly
// than the least rate allowed.
bool ChartServer::State::EvictSlowestRequest() {
  const Clock::rep now = NowTicks();
  Client* slowest = nullptr;
  double lowest_rate = kMinRequestBytesPerSecond;
  for (auto& [key, client] : clients) {
    const Clock::rep since = client->request_since;
    if (since == 0 || client->evicted || now - since < kSlowRequestGrace.count()) continue;
    const double seconds = std::chrono::duration<double>(Clock::duration(now - since)).count();
    const double rate = static_cast<double>(client->request_bytes) / seconds;
    if (rate < lowest_rate) {
      slowest = client.get();
      lowest_rate = rate;
    }
  }
  if (slowest == nullptr) return false;
  Evict(slowest, Refusal::kSlowRequestAtLimit);
  return true;
}

// Called with the mutex held.
void ChartServer::State::Evict(Client* client, Refusal reason) {
  // As with a deadline, the worker that sees the end of the stream closes it.
  client->evicted = true;
  shutdown(client->connection.fd(), SHUT_RDWR);
  metrics.CountRefusal(reason);
}

// Looks at the listening sockets again after a while (under a second), whether or not a
// connection closes meanwhile.
void ChartServer::State::RetryAcceptingIn(long nanoseconds) {
  itimerspec retry{};
  retry.it_value.tv_nsec = nanoseconds;
  timerfd_settime(retry_fd.get(), 0, &retry, nullptr);
}

void ChartServer::State::PauseForDescriptors() {
  metrics.CountRefusal(Refusal::kOutOfDescriptors);
  RetryAcceptingIn(kDescriptorRetryNanos);
}

void ChartServer::State::Admit(base::UniqueFd fd, const sockaddr_storage& address,
                               const Listener& listener) {
  std::string host = FormatHost(address);
  const int per_client_limit = options.max_per_client > 0 ? options.max_per_client
                               : IsLoopback(address)      ? INT_MAX
                                                          : kDefaultMaxPerClient;
  Client* client;
  {
    std::lock_guard lock(mutex);
    int& count = per_host[host];
    if (count >= per_client_limit) {  // beyond it, `fd` is closed on return
      if (count == 0) per_host.erase(host);
      metrics.CountRefusal(Refusal::kPerClientLimit);
      return;
    }
    ++count;
    // Without TCP_NODELAY small answers wait for delayed acknowledgements (about 40 ms each).
    const int on = 1;
    setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    TlsSettings tls;
    if (listener.tls) tls = {credentials, priority.get(), tickets ? &*tickets : nullptr};
    ConnectionDeadlines::Entry* deadline = deadlines->Add(fd.get());
    auto owned = std::make_unique<Client>(std::move(fd), std::move(tls), address,
                                          &listener.settings, deadline, std::move(host));
    client = owned.get();
    client->idle_since = NowTicks();
    clients.emplace(client, std::move(owned));
  }
  Watch(client->connection.fd(), client, EPOLLIN | EPOLLRDHUP | EPOLLONESHOT, EPOLL_CTL_ADD);
}

void ChartServer::State::Serve(Client* client) {
  client->idle_since = 0;
  while (true) {
    const Io next = client->connection.Advance();
    if (!client->greeted && client->connection.greeted()) {
      client->greeted = true;
      deadlines->Greeted(client->deadline);
    }
    if (client->connection.TakeAnswered()) deadlines->Restart(client->deadline);
    // Only a request that waits for more of itself is under way. Any other end of the turn (an
    // answer, a job, a yield) ends the count, so a connection being served never looks slow.
    const bool awaiting = client->connection.AwaitingRequest();
    if (next == Io::kWantRead && !awaiting) {
      if (client->request_since == 0) client->request_since = NowTicks();
      client->request_bytes = client->connection.buffered_request_bytes();
    } else {
      client->request_since = 0;
    }
    if (next == Io::kDeferred) {
      if (Defer(client)) return;
      continue;  // refused at once: the refusal goes out now
    }
    if (next == Io::kClosed) {
      Close(client);
      return;
    }
    if (next == Io::kYield) {
      PutInBacklog(client);
      return;
    }
    if (next == Io::kWantRead && awaiting) {
      client->idle_since = NowTicks();
      if (stopping) {
        Close(client);
        return;
      }
    }
    const uint32_t direction = next == Io::kWantWrite ? EPOLLOUT : EPOLLIN | EPOLLRDHUP;
    Watch(client->connection.fd(), client, direction | EPOLLONESHOT, EPOLL_CTL_MOD);
    return;
  }
}

// Hands a costly request to the fair queue; false when the queue refused it, in which case the
// connection already holds the refusal. While the job waits or runs the socket is not armed,
// so no worker touches the connection; the job arms it for writing once the answer is there.
bool ChartServer::State::Defer(Client* client) {
  std::function<HttpAnswer()> job = client->connection.TakeJob();
  const bool queued = costly->Submit(client->queue_turn, [this, client, job = std::move(job)] {
    client->connection.Deliver(job());
    Watch(client->connection.fd(), client, EPOLLOUT | EPOLLONESHOT, EPOLL_CTL_MOD);
  });
  if (!queued) client->connection.Deliver(Busy());
  return queued;
}

void ChartServer::State::Close(Client* client) {
  epoll_ctl(epoll_fd.get(), EPOLL_CTL_DEL, client->connection.fd(), nullptr);
  deadlines->Remove(client->deadline);  // before the descriptor closes, see CutOverdue
  bool resume = false;
  {
    std::lock_guard lock(mutex);
    if (--per_host[client->host] == 0) per_host.erase(client->host);
    clients.erase(client);  // closes the socket
    resume = listening_paused;
    listening_paused = false;
    if (clients.empty()) all_closed.notify_all();
  }
  if (resume) ResumeListening();
}

// No more connections are accepted; those waiting for a request are closed (their workers see
// the end of the stream), and every answer from now on closes its connection.
void ChartServer::State::BeginStop() {
  std::lock_guard lock(mutex);
  stopping = true;
  StopListening(main);
  if (metrics_listener) StopListening(*metrics_listener);
  for (auto& [key, client] : clients) {
    if (client->idle_since != 0) shutdown(client->connection.fd(), SHUT_RDWR);
  }
}

// chartd's own socket stops listening at once: a new client is refused and can go elsewhere
// (a load balancer retries at once), and those still in the kernel's queue are reset. The
// descriptor stays open until the end, so no worker can meet a reused number. A socket that a
// service manager handed over keeps listening: the manager owns it, and the clients that wait
// in its queue are served by the next start.
void ChartServer::State::StopListening(const Listener& listener) {
  epoll_ctl(epoll_fd.get(), EPOLL_CTL_DEL, listener.fd.get(), nullptr);
  if (!listener.handed_over) shutdown(listener.fd.get(), SHUT_RDWR);
}

std::string ChartServer::State::MetricsText() {
  size_t open = 0;
  {
    std::lock_guard lock(mutex);
    open = clients.size();
  }
  return metrics.Format(open, answers ? &*answers : nullptr);
}

namespace {

// Opens the listener of /metrics when it has its own address, and says what each one serves.
std::optional<std::string> SetUpListeners(ChartServer::State& state) {
  const ServerOptions& options = state.options;
  ServeSettings settings;
  settings.access_log = options.access_log;
  settings.metrics = &state.metrics;
  settings.metrics_text = [s = &state] { return s->MetricsText(); };
  settings.stopping = &state.stopping;
  settings.defer_costly = true;
  if (options.answer_cache_bytes > 0) state.answers.emplace(options.answer_cache_bytes);
  settings.answers = state.answers ? &*state.answers : nullptr;
  state.main.settings = settings;
  state.main.settings.endpoint = options.metrics == MetricsPlace::kMainListener
                                     ? Endpoint::kChartsAndMetrics
                                     : Endpoint::kCharts;
  if (options.metrics != MetricsPlace::kOwnListener) return std::nullopt;
  base::Result<ListenSocket> socket =
      OpenListenSocket(options.metrics_address, options.metrics_port);
  if (!socket) return "metrics: " + socket.error;
  state.metrics_listener.emplace();
  state.metrics_listener->fd = std::move(socket.value->fd);
  state.metrics_listener->port = socket.value->port;
  state.metrics_listener->settings = settings;
  state.metrics_listener->settings.endpoint = Endpoint::kMetricsOnly;
  state.metrics_listener->settings.defer_costly = false;
  return std::nullopt;
}

}  // namespace

base::Result<std::unique_ptr<ChartServer>> ChartServer::Start(const ServerOptions& options) {
  using R = base::Result<std::unique_ptr<ChartServer>>;
  auto state = std::make_unique<State>();
  state->options = options;
  if (!options.plain) {
    base::Result<TlsPriority> priority = ParseTlsPriority(options.tls_priority);
    if (!priority) return R::Fail(priority.error);
    state->priority = std::move(*priority.value);
    base::Result<TlsCredentials> credentials =
        LoadTlsCredentials(options.cert_file, options.key_file);
    if (!credentials) return R::Fail(credentials.error);
    state->credentials = std::move(*credentials.value);
    state->tickets.emplace();
  }
  // The main socket first: it is the one a service manager may have handed over.
  base::Result<ListenSocket> socket = OpenListenSocket(options.address, options.port);
  if (!socket) return R::Fail(socket.error);
  state->main.fd = std::move(socket.value->fd);
  state->main.port = socket.value->port;
  state->main.handed_over = socket.value->handed_over;
  state->main.tls = !options.plain;
  if (std::optional<std::string> error = SetUpListeners(*state)) return R::Fail(*error);
  state->deadlines.emplace(
      std::chrono::seconds(options.timeout_seconds), std::chrono::seconds(options.greeting_seconds),
      [s = state.get()](ConnectionDeadlines::Overdue overdue) {
        s->metrics.CountRefusal(overdue == ConnectionDeadlines::Overdue::kGreeting
                                    ? Refusal::kGreetingTimeout
                                    : Refusal::kRequestTimeout);
      });
  state->epoll_fd.reset(epoll_create1(EPOLL_CLOEXEC));
  state->stop_fd.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  state->retry_fd.reset(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!state->epoll_fd || !state->stop_fd || !state->retry_fd) {
    return R::Fail("cannot start the event loop: out of file descriptors");
  }
  const unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                               : std::max(1u, std::thread::hardware_concurrency());
  // Costly charts get half the threads, so that cheap requests always find a core.
  state->costly = std::make_unique<FairWorkQueue>(std::max(1u, threads / 2), kCostlyQueue,
                                                  kCostlyQueuePerClient);
  state->Watch(state->stop_fd.get(), &state->stop_fd, EPOLLIN, EPOLL_CTL_ADD);
  state->Watch(state->retry_fd.get(), &state->retry_fd, EPOLLIN, EPOLL_CTL_ADD);
  state->Watch(state->main.fd.get(), &state->main, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_ADD);
  if (state->metrics_listener) {
    state->Watch(state->metrics_listener->fd.get(), &*state->metrics_listener,
                 EPOLLIN | EPOLLONESHOT, EPOLL_CTL_ADD);
  }
  for (unsigned i = 0; i < threads; ++i)
    state->workers.emplace_back([s = state.get()] { s->Work(); });
  return R::Ok(std::unique_ptr<ChartServer>(new ChartServer(std::move(state))));
}

ChartServer::ChartServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

ChartServer::~ChartServer() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(state_->stop_fd.get(), &one, sizeof one);
  for (std::thread& worker : state_->workers) worker.join();
  state_->costly.reset();  // its jobs refer to clients
  for (auto& [key, client] : state_->clients) state_->deadlines->Remove(client->deadline);
  state_->clients.clear();
}

int ChartServer::port() const { return state_->main.port; }

std::string ChartServer::BaseAddress() const {
  return std::string(state_->options.plain ? "http" : "https") + "://" +
         UrlHost(state_->options.address) + ":" + std::to_string(state_->main.port);
}

std::string ChartServer::MetricsAddress() const {
  if (!state_->metrics_listener) return {};
  return "http://" + UrlHost(state_->options.metrics_address) + ":" +
         std::to_string(state_->metrics_listener->port) + "/metrics";
}

std::optional<std::string> ChartServer::ReloadCredentials() {
  if (state_->options.plain) return "serving plain HTTP: there is no certificate to reload";
  base::Result<TlsCredentials> loaded =
      LoadTlsCredentials(state_->options.cert_file, state_->options.key_file);
  if (!loaded) return loaded.error;
  std::lock_guard lock(state_->mutex);
  state_->credentials = std::move(*loaded.value);
  return std::nullopt;
}

void ChartServer::Stop() {
  state_->BeginStop();
  std::unique_lock lock(state_->mutex);
  state_->all_closed.wait_for(lock, std::chrono::seconds(state_->options.stop_seconds),
                              [this] { return state_->clients.empty(); });
}

}  // namespace chartd
