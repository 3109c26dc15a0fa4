// chartd's command line: options into ServerOptions, and the --help text.
#include "command_line.h"

#include <charconv>
#include <string>
#include <string_view>

namespace chartd {
namespace {

// Reads the whole of text as a decimal int from low to high, both included. On success it stores
// the number in out and returns nothing; otherwise out keeps its old value and the returned
// message names the option, the range and the text given.
std::optional<std::string> ReadNumber(std::string_view name, std::string_view text, int low,
                                      int high, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // std::from_chars skips no spaces, takes no plus sign and reports a number too large for an int
  // as an error. It stops at the first character that is not a digit, so "80x" parses as 80 with
  // end at the x; comparing end with the end of the text rejects it.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    return "option " + std::string(name) + " needs a whole number from " + std::to_string(low) +
           " to " + std::to_string(high) + ", got \"" + std::string(text) + "\"";
  }
  out = value;
  return std::nullopt;
}

// One option of the command line: its name, the name of its value (none for a switch), its
// lines of --help, and what it does to the command line read so far.
struct Option {
  const char* name;
  // Null is what marks a switch: ParseCommandLine then refuses a value, and otherwise insists on
  // one.
  const char* value;
  const char* help;  // lines separated by '\n'
  // Returns an error text, or nothing when the value was taken. The lambdas below capture nothing,
  // so they convert to this plain function pointer and the table can be constexpr.
  std::optional<std::string> (*apply)(std::string_view name, std::string_view value,
                                      CommandLine& line);
};

using Applied = std::optional<std::string>;

// Parsing and --help both come from this table, in the order --help lists it.
constexpr Option kOptions[] = {
    {"--address", "ADDR", "numeric IPv4 or IPv6 address to listen on (default 127.0.0.1)",
     [](std::string_view, std::string_view value, CommandLine& line) -> Applied {
       line.options.address = value;
       return std::nullopt;
     }},
    {"--port", "N",
     "TCP port (default 47811); 0 picks a free one. The address actually\n"
     "served is printed on standard output once the server is ready",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       return ReadNumber(name, value, 0, 65535, line.options.port);
     }},
    {"--cert", "FILE", "server certificate in PEM, optionally followed by its chain",
     [](std::string_view, std::string_view value, CommandLine& line) -> Applied {
       line.options.cert_file = value;
       return std::nullopt;
     }},
    {"--key", "FILE", "private key of the certificate in PEM",
     [](std::string_view, std::string_view value, CommandLine& line) -> Applied {
       line.options.key_file = value;
       return std::nullopt;
     }},
    {"--plain", nullptr, "plain HTTP without TLS; --cert and --key are then not needed",
     [](std::string_view, std::string_view, CommandLine& line) -> Applied {
       line.options.plain = true;
       return std::nullopt;
     }},
    {"--tls-priority", "STRING",
     "GnuTLS priority string of the TLS sessions (default: TLS 1.2 and\n"
     "1.3 only, AEAD ciphers only, in the server's order:\n"
     "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2:-CIPHER-ALL:+AES-128-GCM:\n"
     "+AES-256-GCM:+CHACHA20-POLY1305:-MAC-ALL:+AEAD:%SERVER_PRECEDENCE)",
     [](std::string_view, std::string_view value, CommandLine& line) -> Applied {
       line.options.tls_priority = value;
       // Parsed only to report a bad string while the command line is read; the parsed result is
       // dropped and the options keep the string.
       if (base::Result<TlsPriority> parsed = ParseTlsPriority(line.options.tls_priority);
           !parsed) {
         return parsed.error;
       }
       return std::nullopt;
     }},
    {"--threads", "N", "worker threads (default: the number of cores)",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       // The range starts at 1, so the field's 0, one thread per core, is reached only by leaving
       // the option out.
       return ReadNumber(name, value, 1, 256, line.options.threads);
     }},
    {"--max-connections", "N", "open connections in total (default 512)",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       return ReadNumber(name, value, 1, 100000, line.options.max_connections);
     }},
    {"--answer-cache", "MIB",
     "keep recent pictures, up to this many mebibytes, and answer repeats\n"
     "of the same chart from them (default 32; 0 keeps none)",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       int mebibytes = 0;
       Applied error = ReadNumber(name, value, 0, 65536, mebibytes);
       // Mebibytes to bytes: 32 becomes 33554432. The cast comes before the shift because an int
       // would overflow from 2048 upward. After a failed read this stores 0, which has no effect
       // since ParseCommandLine returns the error and drops the options.
       line.options.answer_cache_bytes = static_cast<size_t>(mebibytes) << 20;
       return error;
     }},
    {"--max-per-client", "N",
     "open connections per client address (default: 64 for clients on\n"
     "other hosts, none for loopback clients, which all share one address)",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       // Zero is refused because in ServerOptions it stands for the default that depends on where
       // the client connects from.
       return ReadNumber(name, value, 1, 100000, line.options.max_per_client);
     }},
    {"--timeout", "SECONDS",
     "a connection is closed when it has been idle for this long, or has\n"
     "not delivered a complete request this long after connecting or after\n"
     "its previous answer (default 10)",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       return ReadNumber(name, value, 1, 3600, line.options.timeout_seconds);
     }},
    {"--greeting-timeout", "SECONDS",
     "a new connection is closed when it has not finished its TLS handshake\n"
     "and sent the first byte of a request this long after connecting\n"
     "(default 2)",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       return ReadNumber(name, value, 1, 3600, line.options.greeting_seconds);
     }},
    {"--stop-timeout", "SECONDS",
     "on SIGTERM, how long answers under way may take to finish (default 10)",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       // Zero is allowed here, unlike for the other two time limits.
       return ReadNumber(name, value, 0, 3600, line.options.stop_seconds);
     }},
    {"--access-log", nullptr, "one line per request on standard error (default off)",
     [](std::string_view, std::string_view, CommandLine& line) -> Applied {
       line.options.access_log = AccessLog::kText;
       return std::nullopt;
     }},
    {"--access-log-json", nullptr, "the same as one JSON object per line",
     [](std::string_view, std::string_view, CommandLine& line) -> Applied {
       // Shares one field with --access-log, so the later of the two on the command line decides
       // the format.
       line.options.access_log = AccessLog::kJson;
       return std::nullopt;
     }},
    {"--metrics-address", "ADDR",
     "serve /metrics on its own plain-HTTP listener at this numeric address\n"
     "(default 127.0.0.1) instead of the main one",
     [](std::string_view, std::string_view value, CommandLine& line) -> Applied {
       line.options.metrics_address = value;
       // Naming an address or a port is enough to ask for the separate listener, but kOff is left
       // alone. Together with --no-metrics overwriting any earlier choice, this makes --no-metrics
       // win wherever it stands.
       if (line.options.metrics != MetricsPlace::kOff) {
         line.options.metrics = MetricsPlace::kOwnListener;
       }
       return std::nullopt;
     }},
    {"--metrics-port", "N", "the port of that listener (0 picks a free one)",
     [](std::string_view name, std::string_view value, CommandLine& line) {
       if (line.options.metrics != MetricsPlace::kOff) {
         line.options.metrics = MetricsPlace::kOwnListener;
       }
       return ReadNumber(name, value, 0, 65535, line.options.metrics_port);
     }},
    {"--no-metrics", nullptr, "do not serve /metrics at all",
     [](std::string_view, std::string_view, CommandLine& line) -> Applied {
       line.options.metrics = MetricsPlace::kOff;
       return std::nullopt;
     }},
    {"--help", nullptr, "this text",
     [](std::string_view, std::string_view, CommandLine& line) -> Applied {
       // Only sets a flag: the arguments after it are still parsed, and an error among them is
       // still reported.
       line.help = true;
       return std::nullopt;
     }},
};

// Finds an option by its exact name, without abbreviations; null when there is none. The pointer
// is into the static table, so it stays valid.
const Option* FindOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const Option& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// The --help lines of the table: the option and its value in a column of 24, the help beside.
std::string OptionLines() {
  // Two spaces of indent plus the 24 for the option and its value.
  constexpr size_t kColumn = 26;
  std::string text;
  for (const Option& option : kOptions) {
    std::string usage = std::string("  ") + option.name;
    if (option.value != nullptr) usage += std::string(" ") + option.value;
    text += usage;
    // Keeps at least two spaces between usage and help. "  --port N" has 10 characters and gets 16
    // spaces; "  --greeting-timeout SECONDS" has 28, so its help starts on the next line. The
    // longest usage that stays beside its help has 24.
    if (usage.size() + 1 >= kColumn) {
      text += "\n" + std::string(kColumn, ' ');
    } else {
      text += std::string(kColumn - usage.size(), ' ');
    }
    for (const char* c = option.help; *c != '\0'; ++c) {
      text += *c;
      // Continuation lines are indented here, so the table's texts carry no padding of their own.
      if (*c == '\n') text += std::string(kColumn, ' ');
    }
    text += '\n';
  }
  return text;
}

}  // namespace

// Applies the options from left to right, so a repeated one overrides its earlier value. The first
// error ends the parse and nothing read so far is returned.
base::Result<CommandLine> ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "-h" is the one short form let through; words without dashes and other single-dash arguments
    // end here.
    if (arg != "-h" && arg.substr(0, 2) != "--") {
      return base::Result<CommandLine>::Fail("unexpected argument " + std::string(arg));
    }
    // Only the first equals sign splits, so "--cert=a=b.pem" gives the value "a=b.pem". Without
    // one, eq is npos and the name is the whole argument.
    const size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const Option* option = FindOption(name);
    if (option == nullptr)
      return base::Result<CommandLine>::Fail("unknown option " + std::string(name));
    std::string_view value;
    if (option->value == nullptr) {
      // Even an empty value counts, so "--plain=" is refused.
      if (eq != std::string_view::npos) {
        return base::Result<CommandLine>::Fail("option " + std::string(name) + " takes no value");
      }
    } else if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken as it is, dashes or not, and the increment keeps the loop from
      // reading it as an option. "--threads -1" therefore fails on the range of --threads, not as
      // an unexpected argument.
      value = argv[++i];
    } else {
      return base::Result<CommandLine>::Fail("option " + std::string(arg) + " needs a value");
    }
    if (Applied error = option->apply(name, value, line))
      return base::Result<CommandLine>::Fail(*error);
  }
  // Checked after the loop so that --plain, --cert and --key may come in any order. An empty
  // value, as in "--cert=", counts as missing, and --help needs none of them.
  if (!line.help && !line.options.plain &&
      (line.options.cert_file.empty() || line.options.key_file.empty())) {
    return base::Result<CommandLine>::Fail(
        "--cert and --key are required (or --plain for plain HTTP)");
  }
  return base::Result<CommandLine>::Ok(std::move(line));
}

// Puts the option table between two raw strings, whose line breaks and spaces are printed exactly
// as written. The limits and defaults quoted here and in the table are plain text, so a change to
// the real values has to be repeated by hand.
std::string HelpText() {
  return R"(Usage: chartd --cert FILE --key FILE [options]
       chartd --plain [options]

Serves QR code pictures over HTTPS:
  GET /chart?cht=qr&chs=WxH&choe=UTF-8&chld=L|4&chl=TEXT   image/png, W x H pixels
      &chof=svg, &chof=gif or &chof=validate               SVG, GIF, or the faults as text
  POST /chart with the same keys as a form body             the same
  GET /healthz                                              "ok"
  GET /metrics                                              counters, Prometheus text format

Options:
)" + OptionLines() +
         R"(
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
