// How far a piece of work makes the address space grow, measured in a child process. Memory
// that is allocated and freed without being touched never shows in the resident size, so the
// peak of the virtual size is read instead; a forked child starts with that peak reset to its
// size, so earlier work of the test process does not hide a new peak.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace test_support {

// A "Vm..." value of /proc/self/status in kB, such as VmPeak or VmSize; -1 when absent.
inline long SelfStatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

// Growth of the peak virtual size in kB while `work` runs in a child; -1 when the child failed.
inline long AddressSpaceGrowthKb(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(fds[0]);
    const long before = SelfStatusKb("VmSize");
    work();
    const long growth = SelfStatusKb("VmPeak") - before;
    const bool sent = write(fds[1], &growth, sizeof growth) == sizeof growth;
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  long growth = -1;
  if (read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

}  // namespace test_support
