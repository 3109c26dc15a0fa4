// What an open file is: its size, link count and identity, and the path it has now.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/kernel/file_table.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/native_path.h"

// Answers questions about an open file from its descriptor rather than from the name it was opened
// with, so a rename in between does not matter. FindFile turns the HANDLE into the descriptor,
// fstat supplies the metadata, and the /proc link supplies the path. Failures return FALSE or 0.
BOOL WINAPI GetFileInformationByHandle(HANDLE hFile,
                                       LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
  platform::OpenFile* file = platform::FindFile(hFile);
  if (file == nullptr) return FALSE;
  if (lpFileInformation == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat info;
  if (fstat(file->fd, &info) != 0) {
    platform::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // Filled locally and copied out at the end, so a failed call leaves the caller's structure
  // untouched. Fields not set below stay zero.
  BY_HANDLE_FILE_INFORMATION out{};
  // Read-only means that no write bit is set for anyone: 0444 is read-only, 0644 is normal.
  out.dwFileAttributes =
      (info.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  out.dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
  // Split into two 32-bit halves: 5 GiB is 0x140000000, so high is 1 and low is 0x40000000.
  const auto size = static_cast<uint64_t>(info.st_size);
  out.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  out.nFileSizeLow = static_cast<DWORD>(size);
  out.nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
  const auto index = static_cast<uint64_t>(info.st_ino);
  out.nFileIndexHigh = static_cast<DWORD>(index >> 32);
  out.nFileIndexLow = static_cast<DWORD>(index);
  *lpFileInformation = out;
  return TRUE;
}

DWORD WINAPI GetFinalPathNameByHandleA(HANDLE hFile, LPSTR lpszFilePath, DWORD cchFilePath,
                                       DWORD dwFlags) {
  platform::OpenFile* file = platform::FindFile(hFile);
  if (file == nullptr) return 0;
  // Just this one combination of flags is supported.
  if (dwFlags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The kernel keeps the open file's current path; a deleted file is shown with a suffix, so
  // the link count tells whether the path still names it.
  struct stat info;
  if (fstat(file->fd, &info) != 0) {
    platform::SetLastErrorFromErrno(errno);
    return 0;
  }
  if (info.st_nlink == 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::string link = "/proc/self/fd/" + std::to_string(file->fd);
  std::string native(4096, '\0');
  const ssize_t length = readlink(link.c_str(), native.data(), native.size());
  // readlink cuts a long path short without an error, so a result that fills all 4096 bytes is
  // treated as too long.
  if (length < 0 || static_cast<size_t>(length) >= native.size()) {
    SetLastError(length < 0 ? platform::ErrorFromErrno(errno) : ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  // readlink adds no terminator; the length it returned marks the end of the path.
  native.resize(static_cast<size_t>(length));
  std::optional<std::string> ansi = platform::AnsiPathFromNative(native);
  if (!ansi) return 0;
  return platform::CopyStringOut(*ansi, lpszFilePath, cchFilePath);
}
