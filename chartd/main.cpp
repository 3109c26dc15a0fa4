// chartd: the chart service executable. Parses options, starts the server, prints the address
// it serves, reloads its certificate on SIGHUP, and runs until SIGINT or SIGTERM.
#include <malloc.h>

#include <csignal>
#include <cstdio>

#include "chart_server.h"
#include "command_line.h"

int main(int argc, char** argv) {
  const base::Result<chartd::CommandLine> line = chartd::ParseCommandLine(argc, argv);
  if (!line) {
    std::fprintf(stderr, "chartd: %s (see chartd --help)\n", line.error.c_str());
    return 2;
  }
  if (line.value->help) {
    std::fputs(chartd::HelpText().c_str(), stdout);
    return 0;
  }
  // Every answer allocates and frees the same few hundred kilobytes (zlib's compressor state
  // above all). Keeping such blocks in the heap, instead of mapping and trimming them each
  // time, saves system calls and page faults on every answer.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // Block the signals before any server thread exists, so that only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  auto server = chartd::ChartServer::Start(line.value->options);
  if (!server) {
    std::fprintf(stderr, "chartd: %s\n", server.error.c_str());
    return 1;
  }
  chartd::ChartServer& running = **server.value;
  const std::string metrics = running.MetricsAddress();
  std::printf("chartd: serving %s%s%s\n", running.BaseAddress().c_str(),
              metrics.empty() ? "" : " metrics ", metrics.c_str());
  std::fflush(stdout);
  int signal_number = 0;
  while (sigwait(&signals, &signal_number) == 0 && signal_number == SIGHUP) {
    if (const std::optional<std::string> error = running.ReloadCredentials()) {
      std::fprintf(stderr, "chartd: SIGHUP: kept the old certificate and key: %s\n",
                   error->c_str());
    } else {
      std::fprintf(stderr, "chartd: SIGHUP: reloaded the certificate and key\n");
    }
  }
  running.Stop();
  server.value->reset();
  return 0;
}
