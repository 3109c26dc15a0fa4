// The program's own module: its pseudo handle and the path of its executable.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/kernel/native_path.h"

namespace {

// The program's only module. Any non-null value that no table hands out will do.
const HMODULE kProgramModule = reinterpret_cast<HMODULE>(uintptr_t{0xF0} << 48 | 0x400000);

std::optional<std::string> ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return std::nullopt;
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return kProgramModule;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// The path comes back with "/" separators (see kernel.h): the program's start-up code must cut
// it at the last "/" as well as at the last "\\".
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (hModule != nullptr && hModule != kProgramModule) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::optional<std::string> native = ExecutablePath();
  if (!native) {
    platform::SetLastErrorFromErrno(errno);
    return 0;
  }
  std::optional<std::string> path = platform::AnsiPathFromNative(*native);
  if (!path) return 0;
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Too small a buffer gets as much as fits, NUL-terminated, and the result is nSize.
  if (path->size() + 1 > nSize) {
    std::memcpy(lpFilename, path->data(), nSize - 1);
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, path->c_str(), path->size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path->size());
}
