// The process heap: the C library's allocator, with HeapCompact handing its free pages back.
#include <malloc.h>

#include "platform/kernel/last_error.h"
#include "platform/win32/kernel.h"

namespace {

int process_heap_tag;  // its address is the heap's handle

}  // namespace

HANDLE WINAPI GetProcessHeap() { return &process_heap_tag; }

SIZE_T WINAPI HeapCompact(HANDLE hHeap, DWORD) {
  if (hHeap != GetProcessHeap()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  SetLastError(NO_ERROR);
  return 0;
}
