// GetLastError/SetLastError and the errno to ERROR_* mapping.
#include "platform/kernel/last_error.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

// Each thread has its own value, so a failure on one thread can't overwrite the code another is
// about to read.
thread_local DWORD last_error = ERROR_SUCCESS;

bool IsDirectory(const std::string& path) {
  struct stat info;
  // stat follows symbolic links, so a link to a folder counts as a folder. Any stat failure counts
  // as no folder.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string ParentOf(const std::string& path) {
  // Trailing slashes go first, so "/a/b/" yields "/a" and not "/a/b". A lone "/" is kept and
  // yields "/".
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return trimmed.substr(0, slash);
}

}  // namespace

DWORD WINAPI GetLastError() { return last_error; }

void WINAPI SetLastError(DWORD dwErrCode) { last_error = dwErrCode; }

namespace platform {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EEXIST:
      // MoveFileExA sets ERROR_ALREADY_EXISTS for this errno itself and doesn't come here.
      return ERROR_FILE_EXISTS;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EDQUOT:
      return ERROR_DISK_QUOTA_EXCEEDED;
    // A file-size limit stops writes through this handle while the disk has room.
    case EFBIG:
      return ERROR_HANDLE_DISK_FULL;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
      return ERROR_BUSY;
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EIO:
      return ERROR_IO_DEVICE;
    case ENOSYS:
    case EOPNOTSUPP:
      return ERROR_NOT_SUPPORTED;
    default:
      return ERROR_GEN_FAILURE;
  }
}

DWORD PathErrorFromErrno(int error, const std::string& native_path) {
  // For ENOENT on "/a/b/c.txt" the answer hangs on "/a/b": ERROR_PATH_NOT_FOUND if it isn't a
  // folder now, ERROR_FILE_NOT_FOUND if it is. The check calls stat, which may change errno, so
  // the original error has to arrive as an argument.
  if (error == ENOENT && !IsDirectory(ParentOf(native_path))) return ERROR_PATH_NOT_FOUND;
  return ErrorFromErrno(error);
}

DWORD SetLastErrorFromErrno(int error) {
  DWORD code = ErrorFromErrno(error);
  SetLastError(code);
  return code;
}

DWORD SetLastPathErrorFromErrno(int error, const std::string& native_path) {
  DWORD code = PathErrorFromErrno(error, native_path);
  SetLastError(code);
  return code;
}

}  // namespace platform
