// Reading, writing, positioning, flushing and closing through file HANDLEs.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "platform/kernel/event_object.h"
#include "platform/kernel/file_table.h"
#include "platform/kernel/last_error.h"

namespace {

// Only synchronous calls exist here; a buffer must be given whenever bytes are to move.
bool ValidTransfer(LPCVOID buffer, DWORD count, LPOVERLAPPED overlapped) {
  if (overlapped != nullptr || (buffer == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// A read or write on a handle opened without that access fails with EBADF; Windows calls that
// access denied.
DWORD TransferError(int error) {
  return error == EBADF ? ERROR_ACCESS_DENIED : platform::ErrorFromErrno(error);
}

}  // namespace

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  platform::OpenFile* file = platform::FindFile(hFile);
  if (file == nullptr || !ValidTransfer(lpBuffer, nNumberOfBytesToRead, lpOverlapped)) {
    return FALSE;
  }
  // A file read returns fewer bytes than asked only at the end of the file.
  auto* bytes = static_cast<char*>(lpBuffer);
  DWORD done = 0;
  while (done < nNumberOfBytesToRead) {
    ssize_t n = read(file->fd, bytes + done, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
      SetLastError(TransferError(errno));
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  platform::OpenFile* file = platform::FindFile(hFile);
  if (file == nullptr || !ValidTransfer(lpBuffer, nNumberOfBytesToWrite, lpOverlapped)) {
    return FALSE;
  }
  // write(2) may stop short (a full disk, a file-size limit); keep going until every byte is in
  // or the kernel reports why not, and report exactly how many bytes reached the file.
  const auto* bytes = static_cast<const char*>(lpBuffer);
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(file->fd, bytes + done, nNumberOfBytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
      SetLastError(n < 0 ? TransferError(errno) : ERROR_DISK_FULL);
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  platform::OpenFile* file = platform::FindFile(hFile);
  if (file == nullptr) return FALSE;
  if (fsync(file->fd) != 0) {
    platform::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  platform::OpenFile* file = platform::FindFile(hFile);
  if (file == nullptr) return INVALID_FILE_SIZE;
  struct stat info;
  if (fstat(file->fd, &info) != 0) {
    platform::SetLastErrorFromErrno(errno);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  // A size whose low part is 0xFFFFFFFF is told from a failure by the last error.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                            DWORD dwMoveMethod) {
  platform::OpenFile* file = platform::FindFile(hFile);
  if (file == nullptr) return INVALID_SET_FILE_POINTER;
  int whence;
  switch (dwMoveMethod) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the distance is a signed 32-bit value; with one, the two form a signed
  // 64-bit distance.
  int64_t distance = lDistanceToMove;
  if (lpDistanceToMoveHigh != nullptr) {
    distance = static_cast<int64_t>(
        (static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
        static_cast<uint32_t>(lDistanceToMove));
  }
  off_t current = lseek(file->fd, 0, SEEK_CUR);
  off_t base = whence == SEEK_SET ? 0 : current;
  if (whence == SEEK_END) {
    struct stat info;
    base = fstat(file->fd, &info) == 0 ? info.st_size : -1;
  }
  if (current < 0 || base < 0) {
    platform::SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (distance < 0 && (distance == INT64_MIN || -distance > base)) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  if (distance > 0 && distance > INT64_MAX - base) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  off_t position = lseek(file->fd, base + distance, SEEK_SET);
  if (position < 0) {
    platform::SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh != nullptr) {
    *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
  } else if (static_cast<uint64_t>(position) > 0xFFFFFFFFu) {
    // The new position does not fit the 32-bit result: Windows refuses the move.
    lseek(file->fd, current, SEEK_SET);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  platform::OpenFile* file = platform::FindFile(hFile);
  if (file == nullptr) return FALSE;
  off_t position = lseek(file->fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd, position) != 0) {
    DWORD error = platform::ErrorFromErrno(errno);
    SetLastError(errno == EBADF || errno == EINVAL ? ERROR_ACCESS_DENIED : error);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (platform::CloseEvent(hObject)) return TRUE;
  std::unique_ptr<platform::OpenFile> file = platform::FileTable().Remove(hObject);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // close(2) can report a deferred write error (NFS, a full disk); the handle is gone either way.
  int fd = file->fd;
  file->fd = -1;
  if (close(fd) != 0 && errno != EINTR) {
    platform::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}
