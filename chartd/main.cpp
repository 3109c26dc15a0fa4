// chartd: the chart service executable. Parses options, starts the server, prints the address
// it serves, and runs until SIGINT or SIGTERM.
#include <malloc.h>

#include <csignal>
#include <cstdio>

#include "chart_server.h"
#include "command_line.h"

int main(int argc, char** argv) {
  const chartd::Result<chartd::CommandLine> line = chartd::ParseCommandLine(argc, argv);
  if (!line) {
    std::fprintf(stderr, "chartd: %s (see chartd --help)\n", line.error.c_str());
    return 2;
  }
  if (line.value->help) {
    std::fputs(chartd::HelpText(), stdout);
    return 0;
  }
  // Every answer allocates and frees the same few hundred kilobytes (zlib's compressor state
  // above all). Keeping such blocks in the heap, instead of mapping and trimming them each
  // time, saves system calls and page faults on every answer.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // Block the stop signals before any server thread exists, so that only sigwait sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  auto server = chartd::ChartServer::Start(line.value->options);
  if (!server) {
    std::fprintf(stderr, "chartd: %s\n", server.error.c_str());
    return 1;
  }
  std::printf("chartd: serving %s\n", (*server.value)->BaseAddress().c_str());
  std::fflush(stdout);
  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  server.value->reset();
  return 0;
}
