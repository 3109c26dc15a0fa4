// The ANSI string helpers of the kernel surface.
#include <cstring>

#include "platform/win32/kernel.h"

int WINAPI lstrlenA(LPCSTR lpString) {
  if (lpString == nullptr) return 0;
  return static_cast<int>(std::strlen(lpString));
}
