// The HTTP(S) server around AnswerRequest: libmicrohttpd with GnuTLS, a pool of event-driven
// threads, and limits on connections, request size and time per request.
#include "chart_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

#include "access_log.h"
#include "connection_deadlines.h"
#include "http_answer.h"
#include "listen_socket.h"
#include "session_tickets.h"
#include "tls_credentials.h"

namespace chartd {
namespace {

using Clock = std::chrono::steady_clock;

// What a connection carries between callbacks: its deadline and its current request. One
// connection handles one request at a time, so the request lives here and is never allocated.
struct Connection {
  ConnectionDeadlines::Entry* deadline = nullptr;
  bool access_handler_seen = false;
  Clock::time_point started;
  AccessRecord record;
};

std::string FormatClient(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (address == nullptr) return host;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(v4->sin_port));
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    // Appended piece by piece: GCC 12 at -O3 misreads `"[" + std::string(...)` as an
    // overlapping copy (-Wrestrict), which breaks the release build.
    std::string text = "[";
    text.append(host).append("]:").append(std::to_string(ntohs(v6->sin6_port)));
    return text;
  }
  return host;
}

const char* CacheControl(Caching caching) {
  return caching == Caching::kImmutable ? "public, max-age=31536000, immutable" : "no-store";
}

HttpAnswer BodyRefused() {
  return HttpAnswer{413, "text/plain; charset=utf-8",
                    "body: requests to this service carry no body\n", Caching::kNoStore};
}

bool AnnouncesBody(MHD_Connection* connection) {
  const char* length =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  const char* coding =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
  return coding != nullptr || (length != nullptr && std::string_view(length) != "0");
}

struct ResponseDeleter {
  void operator()(MHD_Response* response) const { MHD_destroy_response(response); }
};

}  // namespace

struct ChartServer::State {
  ServerOptions options;
  int port = 0;
  std::optional<TlsCredentials> credentials;
  std::optional<ConnectionDeadlines> deadlines;
  std::optional<SessionTickets> tickets;  // TLS only
  MHD_Daemon* daemon = nullptr;

  static void OnConnection(void* cls, MHD_Connection* connection, void** socket_context,
                           MHD_ConnectionNotificationCode code);
  static void* OnRequestLine(void* cls, const char* uri, MHD_Connection* connection);
  static MHD_Result OnAccess(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char* version, const char* upload_data,
                             size_t* upload_data_size, void** request_context);
  static void OnCompleted(void* cls, MHD_Connection* connection, void** request_context,
                          MHD_RequestTerminationCode code);
  static void OnLibraryMessage(void* cls, const char* format, va_list args);

  MHD_Result Queue(MHD_Connection* connection, Connection& state, const HttpAnswer& answer);
};

void ChartServer::State::OnConnection(void* cls, MHD_Connection* connection, void** socket_context,
                                      MHD_ConnectionNotificationCode code) {
  auto* self = static_cast<State*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    const int fd = info != nullptr ? info->connect_fd : -1;
    // Without TCP_NODELAY small answers wait for delayed acknowledgements (about 40 ms each).
    const int on = 1;
    if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (self->tickets) self->tickets->EnableOn(connection);
    auto state = std::make_unique<Connection>();
    if (fd >= 0) state->deadline = self->deadlines->Add(fd);
    *socket_context = state.release();  // owned by the library's connection until it closes
    return;
  }
  std::unique_ptr<Connection> state(static_cast<Connection*>(*socket_context));
  *socket_context = nullptr;
  if (state != nullptr && state->deadline != nullptr) self->deadlines->Remove(state->deadline);
}

void* ChartServer::State::OnRequestLine(void* cls, const char* uri, MHD_Connection* connection) {
  auto* self = static_cast<State*>(cls);
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  auto* state = info != nullptr ? static_cast<Connection*>(info->socket_context) : nullptr;
  if (state == nullptr) return nullptr;
  state->access_handler_seen = false;
  state->started = Clock::now();
  state->record = AccessRecord{};
  state->record.target = uri;
  if (self->options.access_log) {
    const MHD_ConnectionInfo* client =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    state->record.client = FormatClient(client != nullptr ? client->client_addr : nullptr);
  }
  return state;
}

MHD_Result ChartServer::State::OnAccess(void* cls, MHD_Connection* connection, const char*,
                                        const char* method, const char*, const char*,
                                        size_t* upload_data_size, void** request_context) {
  auto* self = static_cast<State*>(cls);
  auto* state = static_cast<Connection*>(*request_context);
  if (state == nullptr) return MHD_NO;
  const std::string_view verb(method);
  if (!state->access_handler_seen) {
    state->access_handler_seen = true;
    state->record.method = verb;
    // Other methods get their 405 at once, and a body is refused at once, so no body is ever
    // read; the library closes such connections after the answer.
    if (verb != "GET" && verb != "HEAD") {
      return self->Queue(connection, *state, AnswerRequest(verb, state->record.target));
    }
    if (AnnouncesBody(connection)) return self->Queue(connection, *state, BodyRefused());
    // The answer goes on the next call: one queued on this first call makes the library close
    // the connection afterwards, which costs keep-alive clients a TLS handshake per request.
    return MHD_YES;
  }
  if (*upload_data_size != 0) {
    *upload_data_size = 0;  // a body without announcement cannot occur; discard it regardless
    state->record.status = 413;
    return MHD_YES;
  }
  return self->Queue(
      connection, *state,
      state->record.status == 413 ? BodyRefused() : AnswerRequest(verb, state->record.target));
}

MHD_Result ChartServer::State::Queue(MHD_Connection* connection, Connection& state,
                                     const HttpAnswer& answer) {
  std::unique_ptr<MHD_Response, ResponseDeleter> response(MHD_create_response_from_buffer(
      answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY));
  if (!response) return MHD_NO;
  MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONTENT_TYPE,
                          answer.content_type.c_str());
  MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CACHE_CONTROL,
                          CacheControl(answer.caching));
  MHD_add_response_header(response.get(), "X-Content-Type-Options", "nosniff");
  if (answer.status == MHD_HTTP_METHOD_NOT_ALLOWED) {
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
  }
  state.record.status = answer.status;
  state.record.body_bytes = answer.body.size();
  return MHD_queue_response(connection, static_cast<unsigned>(answer.status), response.get());
}

void ChartServer::State::OnCompleted(void* cls, MHD_Connection*, void** request_context,
                                     MHD_RequestTerminationCode) {
  auto* self = static_cast<State*>(cls);
  auto* state = static_cast<Connection*>(*request_context);
  if (state == nullptr) return;
  *request_context = nullptr;
  if (state->deadline != nullptr) self->deadlines->Restart(state->deadline);
  if (self->options.access_log && state->record.status != 0) {
    state->record.micros =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - state->started)
            .count();
    WriteAccessLine(state->record);
  }
}

void ChartServer::State::OnLibraryMessage(void*, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::fprintf(stderr, "chartd: %s%s", text, text[0] && text[strlen(text) - 1] == '\n' ? "" : "\n");
}

Result<std::unique_ptr<ChartServer>> ChartServer::Start(const ServerOptions& options) {
  using R = Result<std::unique_ptr<ChartServer>>;
  auto state = std::make_unique<State>();
  state->options = options;
  if (!options.plain) {
    Result<TlsCredentials> credentials = LoadTlsCredentials(options.cert_file, options.key_file);
    if (!credentials) return R::Fail(credentials.error);
    state->credentials = std::move(credentials.value);
    state->tickets.emplace();
  }
  Result<ListenSocket> socket = OpenListenSocket(options.address, options.port);
  if (!socket) return R::Fail(socket.error);
  state->port = socket.value->port;
  state->deadlines.emplace(std::chrono::seconds(options.timeout_seconds));

  const unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                               : std::max(1u, std::thread::hardware_concurrency());
  unsigned flags = MHD_USE_AUTO_INTERNAL_THREAD;
  if (!options.plain) flags |= MHD_USE_TLS;
  if (options.access_log) flags |= MHD_USE_ERROR_LOG;  // library messages only when asked for
  State* raw = state.get();
  MHD_OptionItem tls[] = {
      {MHD_OPTION_HTTPS_MEM_CERT, 0,
       options.plain ? nullptr : const_cast<char*>(state->credentials->certificate_pem.c_str())},
      {MHD_OPTION_HTTPS_MEM_KEY, 0,
       options.plain ? nullptr : const_cast<char*>(state->credentials->key_pem.c_str())},
      {MHD_OPTION_END, 0, nullptr}};
  state->daemon = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &State::OnAccess, raw, MHD_OPTION_EXTERNAL_LOGGER,
      &State::OnLibraryMessage, raw, MHD_OPTION_LISTEN_SOCKET, socket.value->fd,
      MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned>(options.max_connections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      static_cast<unsigned>(options.max_per_client), MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(options.timeout_seconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      kConnectionMemory, MHD_OPTION_NOTIFY_CONNECTION, &State::OnConnection, raw,
      MHD_OPTION_URI_LOG_CALLBACK, &State::OnRequestLine, raw, MHD_OPTION_NOTIFY_COMPLETED,
      &State::OnCompleted, raw, MHD_OPTION_ARRAY, options.plain ? &tls[2] : tls, MHD_OPTION_END);
  if (state->daemon == nullptr) {
    close(socket.value->fd);
    return R::Fail("cannot start the HTTP server on " + options.address + " port " +
                   std::to_string(state->port) + " (rerun with --access-log for details)");
  }
  return R::Ok(std::unique_ptr<ChartServer>(new ChartServer(std::move(state))));
}

ChartServer::ChartServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

ChartServer::~ChartServer() {
  MHD_stop_daemon(state_->daemon);  // joins the threads and closes every connection
}

int ChartServer::port() const { return state_->port; }

std::string ChartServer::BaseAddress() const {
  const std::string& address = state_->options.address;
  const std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  return std::string(state_->options.plain ? "http" : "https") + "://" + host + ":" +
         std::to_string(state_->port);
}

}  // namespace chartd
