// Process and thread identity, the tick count, sleeping and ending the process.
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/kernel.h"

namespace {

uint64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

}  // namespace

DWORD WINAPI GetTickCount() { return static_cast<DWORD>(MonotonicMilliseconds()); }

uint64_t WINAPI GetTickCount64() { return MonotonicMilliseconds(); }

void WINAPI Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    for (;;) pause();
  }
  timespec remaining{static_cast<time_t>(dwMilliseconds / 1000),
                     static_cast<long>(dwMilliseconds % 1000) * 1000000};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

DWORD WINAPI GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// No call of this layer creates a thread, so there is never a thread handle to act on.
BOOL WINAPI TerminateThread(HANDLE /*hThread*/, DWORD /*dwExitCode*/) {
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

void WINAPI ExitProcess(UINT uExitCode) {
  // Exit handlers run and output is flushed, as a C++ program expects of its normal end.
  std::exit(static_cast<int>(uExitCode));
}
