// CreateFileA: opens or creates a regular file for the file API.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "platform/kernel/file_table.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/native_path.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any program

int AccessFlags(DWORD desired_access) {
  bool read = desired_access & GENERIC_READ;
  bool write = desired_access & GENERIC_WRITE;
  if (read && write) return O_RDWR;
  if (write) return O_WRONLY;
  return O_RDONLY;
}

// open(2) that retries on EINTR. O_NONBLOCK keeps a FIFO from blocking the open; it is cleared
// again once the file is known to be a regular one.
int OpenNative(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

struct Opened {
  int fd = -1;
  bool existed = false;
};

// Opens per the creation disposition; for the "create or open" kinds, tells whether the file
// was already there. Returns fd -1 with errno set on failure.
Opened OpenWithDisposition(const std::string& path, int access, DWORD disposition) {
  switch (disposition) {
    case CREATE_NEW:
      return {OpenNative(path, access | O_CREAT | O_EXCL), false};
    case OPEN_EXISTING:
      return {OpenNative(path, access), true};
    case TRUNCATE_EXISTING:
      return {OpenNative(path, access | O_TRUNC), true};
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: {
      int existing_flags = access | (disposition == CREATE_ALWAYS ? O_TRUNC : 0);
      // Create exclusively first, so that the result says truthfully whether the file existed;
      // retry if another process removes or creates it in between.
      for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = OpenNative(path, access | O_CREAT | O_EXCL);
        if (fd >= 0 || errno != EEXIST) return {fd, false};
        fd = OpenNative(path, existing_flags);
        if (fd >= 0 || errno != ENOENT) return {fd, true};
      }
      return {-1, false};
    }
    default:
      errno = EINVAL;
      return {-1, false};
  }
}

// Only regular files are files here: a directory, FIFO or device is refused, so that a write
// can neither block forever nor go somewhere unexpected.
bool IsRegularFile(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                          DWORD dwCreationDisposition, DWORD /*dwFlagsAndAttributes*/,
                          HANDLE /*hTemplateFile*/) {
  std::optional<std::string> path = platform::NativePathFromAnsi(lpFileName);
  if (!path) return INVALID_HANDLE_VALUE;
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
      (dwCreationDisposition == TRUNCATE_EXISTING && !(dwDesiredAccess & GENERIC_WRITE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  Opened opened = OpenWithDisposition(*path, AccessFlags(dwDesiredAccess), dwCreationDisposition);
  if (opened.fd < 0) {
    // CREATE_NEW on an existing name reports ERROR_FILE_EXISTS, which the errno map gives.
    platform::SetLastPathErrorFromErrno(errno, *path);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_unique<platform::OpenFile>(opened.fd);
  if (!IsRegularFile(opened.fd)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  fcntl(opened.fd, F_SETFL, fcntl(opened.fd, F_GETFL) & ~O_NONBLOCK);
  HANDLE handle = platform::FileTable().Add(std::move(file));
  if (handle == nullptr) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  // The "create or open" dispositions report whether the file was there already.
  bool reports_existing =
      dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastError(reports_existing && opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}
