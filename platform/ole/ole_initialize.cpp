// OLE and COM start-up: reference counts (per layer state, so a new backend starts them at zero),
// plus the COM task allocator. Nothing in this layer needs more set-up than that; the counts keep
// the calls balanced as on Windows.
#include <cstdlib>

#include "platform/backend/layer_state.h"
#include "platform/win32/ole.h"

namespace {

// The counts of the current layer.
struct InitializationCounts {
  unsigned com = 0;
  unsigned ole = 0;
};

InitializationCounts& Counts() { return platform::LayerPart<InitializationCounts>(); }

}  // namespace

HRESULT WINAPI CoInitialize(LPVOID /*pvReserved*/) { return Counts().com++ == 0 ? S_OK : S_FALSE; }

void WINAPI CoUninitialize() {
  if (Counts().com > 0) --Counts().com;
}

// OLE start-up includes COM start-up, and OLE's end ends that too.
HRESULT WINAPI OleInitialize(LPVOID pvReserved) {
  CoInitialize(pvReserved);
  return Counts().ole++ == 0 ? S_OK : S_FALSE;
}

void WINAPI OleUninitialize() {
  if (Counts().ole == 0) return;
  --Counts().ole;
  CoUninitialize();
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }
