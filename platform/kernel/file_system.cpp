// Whole-file operations by name: delete, move (rename), replace and attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/kernel/native_path.h"

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// After a rename, the new directory entry is durable only once its folder is flushed.
bool FlushFolderOf(const std::string& path) {
  int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool flushed = fsync(fd) == 0;
  close(fd);
  return flushed;
}

// rename(2) that never replaces an existing target. File systems without RENAME_NOREPLACE get a
// hard link and an unlink, which is just as exclusive for files.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (link(from.c_str(), to.c_str()) != 0) return -1;
  return unlink(from.c_str());
}

// Gives the replacement the replaced file's owner, group and permission bits. An owner or group
// this process may not give is left as it is; the mode comes last, since a change of owner
// clears the set-user-ID and set-group-ID bits.
bool TakeOverIdentity(const struct stat& replaced, const std::string& replacement) {
  int fd = open(replacement.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && errno == EPERM) {
    (void)!fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);  // the group alone, if allowed
  }
  bool done = fchmod(fd, replaced.st_mode & 07777) == 0;
  int error = errno;
  close(fd);
  errno = error;
  return done;
}

}  // namespace

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  std::optional<std::string> path = platform::NativePathFromAnsi(lpFileName);
  if (!path) return FALSE;
  if (unlink(path->c_str()) != 0) {
    platform::SetLastPathErrorFromErrno(errno, *path);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  constexpr DWORD kSupported =
      MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
  if ((dwFlags & ~kSupported) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<std::string> from = platform::NativePathFromAnsi(lpExistingFileName);
  if (!from) return FALSE;
  std::optional<std::string> to = platform::NativePathFromAnsi(lpNewFileName);
  if (!to) return FALSE;
  int result = (dwFlags & MOVEFILE_REPLACE_EXISTING) ? rename(from->c_str(), to->c_str())
                                                     : RenameNoReplace(*from, *to);
  if (result != 0) {
    int error = errno;
    if (error == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
    } else if (error == ENOENT && access(from->c_str(), F_OK) == 0) {
      platform::SetLastPathErrorFromErrno(error, *to);
    } else {
      platform::SetLastPathErrorFromErrno(error, *from);
    }
    return FALSE;
  }
  if ((dwFlags & MOVEFILE_WRITE_THROUGH) && !FlushFolderOf(*to)) {
    platform::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  std::optional<std::string> path = platform::NativePathFromAnsi(lpFileName);
  if (!path) return INVALID_FILE_ATTRIBUTES;
  struct stat info;
  if (stat(path->c_str(), &info) != 0) {
    platform::SetLastPathErrorFromErrno(errno, *path);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Read-only means this process may not write it (permissions or a read-only mount).
  if (access(path->c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) {
    return FILE_ATTRIBUTE_READONLY;
  }
  return FILE_ATTRIBUTE_NORMAL;
}

BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName,
                         LPCSTR lpBackupFileName, DWORD dwReplaceFlags, LPVOID lpExclude,
                         LPVOID lpReserved) {
  if (lpBackupFileName != nullptr || lpExclude != nullptr || lpReserved != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<std::string> replaced = platform::NativePathFromAnsi(lpReplacedFileName);
  if (!replaced) return FALSE;
  std::optional<std::string> replacement = platform::NativePathFromAnsi(lpReplacementFileName);
  if (!replacement) return FALSE;
  struct stat info;
  if (stat(replaced->c_str(), &info) != 0) {
    platform::SetLastPathErrorFromErrno(errno, *replaced);
    return FALSE;
  }
  if (!S_ISREG(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!TakeOverIdentity(info, *replacement) ||
      rename(replacement->c_str(), replaced->c_str()) != 0) {
    platform::SetLastPathErrorFromErrno(errno, *replacement);
    return FALSE;
  }
  if ((dwReplaceFlags & REPLACEFILE_WRITE_THROUGH) && !FlushFolderOf(*replaced)) {
    platform::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}
