// chartd's command line: options into ServerOptions, and the --help text.
#include "command_line.h"

#include <charconv>
#include <string>
#include <string_view>

namespace chartd {
namespace {

std::optional<std::string> ReadNumber(std::string_view name, std::string_view text, int low,
                                      int high, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    return "option " + std::string(name) + " needs a whole number from " + std::to_string(low) +
           " to " + std::to_string(high) + ", got \"" + std::string(text) + "\"";
  }
  out = value;
  return std::nullopt;
}

bool TakesValue(std::string_view name) {
  for (std::string_view known :
       {"--address", "--port", "--cert", "--key", "--threads", "--max-connections",
        "--max-per-client", "--timeout", "--greeting-timeout", "--stop-timeout", "--tls-priority",
        "--metrics-address", "--metrics-port"}) {
    if (name == known) return true;
  }
  return false;
}

// Applies one option that takes a value.
std::optional<std::string> ApplyValue(std::string_view name, std::string_view value,
                                      ServerOptions& options) {
  if (name == "--address") {
    options.address = value;
    return std::nullopt;
  }
  if (name == "--cert") {
    options.cert_file = value;
    return std::nullopt;
  }
  if (name == "--key") {
    options.key_file = value;
    return std::nullopt;
  }
  if (name == "--tls-priority") {
    options.tls_priority = value;
    if (Result<TlsPriority> parsed = ParseTlsPriority(options.tls_priority); !parsed) {
      return parsed.error;
    }
    return std::nullopt;
  }
  if (name == "--metrics-address") {
    options.metrics_address = value;
    if (options.metrics != MetricsPlace::kOff) options.metrics = MetricsPlace::kOwnListener;
    return std::nullopt;
  }
  if (name == "--metrics-port") {
    if (options.metrics != MetricsPlace::kOff) options.metrics = MetricsPlace::kOwnListener;
    return ReadNumber(name, value, 0, 65535, options.metrics_port);
  }
  if (name == "--port") return ReadNumber(name, value, 0, 65535, options.port);
  if (name == "--threads") return ReadNumber(name, value, 1, 256, options.threads);
  if (name == "--max-connections")
    return ReadNumber(name, value, 1, 100000, options.max_connections);
  if (name == "--max-per-client") return ReadNumber(name, value, 1, 100000, options.max_per_client);
  if (name == "--timeout") return ReadNumber(name, value, 1, 3600, options.timeout_seconds);
  if (name == "--greeting-timeout")
    return ReadNumber(name, value, 1, 3600, options.greeting_seconds);
  if (name == "--stop-timeout") return ReadNumber(name, value, 0, 3600, options.stop_seconds);
  return "unknown option " + std::string(name);
}

}  // namespace

Result<CommandLine> ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      continue;
    }
    if (arg == "--plain") {
      line.options.plain = true;
      continue;
    }
    if (arg == "--access-log" || arg == "--access-log-json") {
      line.options.access_log = arg == "--access-log" ? AccessLog::kText : AccessLog::kJson;
      continue;
    }
    if (arg == "--no-metrics") {
      line.options.metrics = MetricsPlace::kOff;
      continue;
    }
    if (arg.substr(0, 2) != "--")
      return Result<CommandLine>::Fail("unexpected argument " + std::string(arg));
    std::string_view name = arg;
    std::string_view value;
    const size_t eq = arg.find('=');
    if (eq != std::string_view::npos) name = arg.substr(0, eq);
    if (!TakesValue(name)) return Result<CommandLine>::Fail("unknown option " + std::string(name));
    if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return Result<CommandLine>::Fail("option " + std::string(arg) + " needs a value");
    }
    if (auto error = ApplyValue(name, value, line.options))
      return Result<CommandLine>::Fail(*error);
  }
  if (!line.help && !line.options.plain &&
      (line.options.cert_file.empty() || line.options.key_file.empty())) {
    return Result<CommandLine>::Fail("--cert and --key are required (or --plain for plain HTTP)");
  }
  return Result<CommandLine>::Ok(std::move(line));
}

const char* HelpText() {
  return R"(Usage: chartd --cert FILE --key FILE [options]
       chartd --plain [options]

Serves QR code pictures over HTTPS:
  GET /chart?cht=qr&chs=WxH&choe=UTF-8&chld=L|4&chl=TEXT   image/png, W x H pixels
      &chof=svg, &chof=gif or &chof=validate               SVG, GIF, or the faults as text
  POST /chart with the same keys as a form body             the same
  GET /healthz                                              "ok"
  GET /metrics                                              counters, Prometheus text format

Options:
  --address ADDR          numeric IPv4 or IPv6 address to listen on (default 127.0.0.1)
  --port N                TCP port (default 47811); 0 picks a free one. The address actually
                          served is printed on standard output once the server is ready
  --cert FILE             server certificate in PEM, optionally followed by its chain
  --key FILE              private key of the certificate in PEM
  --plain                 plain HTTP without TLS; --cert and --key are then not needed
  --tls-priority STRING   GnuTLS priority string of the TLS sessions (default: TLS 1.2 and
                          1.3 only, AEAD ciphers only, in the server's order:
                          NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2:-CIPHER-ALL:+AES-128-GCM:
                          +AES-256-GCM:+CHACHA20-POLY1305:-MAC-ALL:+AEAD:%SERVER_PRECEDENCE)
  --threads N             worker threads (default: the number of cores)
  --max-connections N     open connections in total (default 512)
  --max-per-client N      open connections per client address (default: 64 for clients on
                          other hosts, none for loopback clients, which all share one address)
  --timeout SECONDS       a connection is closed when it has been idle for this long, or has
                          not delivered a complete request this long after connecting or after
                          its previous answer (default 10)
  --greeting-timeout SECONDS
                          a new connection is closed when it has not finished its TLS handshake
                          and sent the first byte of a request this long after connecting
                          (default 2)
  --stop-timeout SECONDS  on SIGTERM, how long answers under way may take to finish (default 10)
  --access-log            one line per request on standard error (default off)
  --access-log-json       the same as one JSON object per line
  --metrics-address ADDR  serve /metrics on its own plain-HTTP listener at this numeric address
                          (default 127.0.0.1) instead of the main one
  --metrics-port N        the port of that listener (0 picks a free one)
  --no-metrics            do not serve /metrics at all
  --help                  this text

Socket activation: started by systemd through a socket unit (or by systemd-socket-activate),
chartd serves the one listening socket it is handed (LISTEN_PID, LISTEN_FDS) and does not use
--address and --port.

Requests are bounded: request line and headers up to 32 KiB, query up to 20 KiB, a form body
(POST /chart only) up to 20 KiB. At --max-connections the connection that has waited longest
for a request is closed to make room. Large charts are drawn on threads of their own, taken
client by client; when 64 wait (16 from one address) the next one gets 503.

Signals: SIGHUP reads the certificate and key files again (open connections keep the old pair;
a pair that cannot be used is reported and the old one kept). SIGTERM or SIGINT stops
accepting, lets answers under way finish (see --stop-timeout) and exits.

)";
}

}  // namespace chartd
