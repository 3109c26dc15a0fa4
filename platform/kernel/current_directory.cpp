// The process's current directory.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/owned.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/native_path.h"

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  if (lpBuffer == nullptr && nBufferLength != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // getcwd(NULL, 0) allocates a buffer of the right size (a glibc extension).
  base::Owned<char, free> native(getcwd(nullptr, 0));
  if (!native) {
    platform::SetLastErrorFromErrno(errno);
    return 0;
  }
  // The path comes back with "/" separators and, like on Windows, without a trailing one
  // except for the root itself.
  std::optional<std::string> path = platform::AnsiPathFromNative(native.get());
  if (!path) return 0;
  return platform::CopyStringOut(*path, lpBuffer, nBufferLength);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName) {
  std::optional<std::string> path = platform::NativePathFromAnsi(lpPathName);
  if (!path) return FALSE;
  if (chdir(path->c_str()) != 0) {
    int error = errno;
    if (error == ENOTDIR && access(path->c_str(), F_OK) == 0) {
      SetLastError(ERROR_DIRECTORY);
    } else {
      platform::SetLastPathErrorFromErrno(error, *path);
    }
    return FALSE;
  }
  return TRUE;
}
