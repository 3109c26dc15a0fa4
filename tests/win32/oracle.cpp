/*
 * Works out which implementation the process runs on and turns each check's result into silence, a
 * test failure or a printed note, depending on the check's mark.
 */
#include "tests/win32/oracle.h"

#include <cstdio>

#include "tests/win32/win32.h"

Side ThisSide() {
#ifdef _WIN32
  // Wine's ntdll exports its version; Windows' does not.
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  static const bool on_wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version");
  return on_wine ? Side::kWine : Side::kWindows;
#else
  return Side::kLayer;
#endif
}

const char* SideName(Side side) {
  switch (side) {
    case Side::kLayer:
      return "layer";
    case Side::kWine:
      return "wine";
    case Side::kWindows:
      return "windows";
    case Side::kNone:
      break;
  }
  return "none";
}

void ReportCheck(bool holds, const std::string& what, Known known, const char* file, int line) {
  // Unmarked checks carry kNone, which ThisSide never returns, so they end here as ordinary
  // checks. So does a check marked kWine when it runs on Windows.
  if (known.side != ThisSide()) {
    if (!holds) ADD_FAILURE_AT(file, line) << what;
    return;
  }
  if (holds) {
    ADD_FAILURE_AT(file, line) << "holds on " << SideName(known.side)
                               << " now, though marked as a known difference (" << known.why
                               << "): remove the mark. " << what;
    return;
  }
  // Only printed, so the test still passes.
  std::printf("[ KNOWN    ] %s:%d on %s: %s. %s\n", file, line, SideName(known.side), known.why,
              what.c_str());
}
