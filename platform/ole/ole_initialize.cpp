// OLE and COM start-up: reference counts per process, plus the COM task allocator. Nothing in
// this layer needs more set-up than that; the counts keep the calls balanced as on Windows.
#include <cstdlib>

#include "platform/win32/ole.h"

namespace {

unsigned com_initializations = 0;
unsigned ole_initializations = 0;

}  // namespace

HRESULT WINAPI CoInitialize(LPVOID /*pvReserved*/) {
  return com_initializations++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize() {
  if (com_initializations > 0) --com_initializations;
}

// OLE start-up includes COM start-up, and OLE's end ends that too.
HRESULT WINAPI OleInitialize(LPVOID pvReserved) {
  CoInitialize(pvReserved);
  return ole_initializations++ == 0 ? S_OK : S_FALSE;
}

void WINAPI OleUninitialize() {
  if (ole_initializations == 0) return;
  --ole_initializations;
  CoUninitialize();
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }
