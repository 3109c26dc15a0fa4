// Atomic save: exclusive temporary file in the target's folder, write, flush, rename over.
#include "qr/save_bytes_atomically.h"

#include <string>

#include "platform/win32/kernel.h"
#include "base/code_page.h"
#include "qr/whole_file.h"

namespace kestrune {
namespace {

constexpr int kNameAttempts = 100;

SaveResult Failure(DWORD error) {
  std::string why;
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_QUOTA_EXCEEDED:
      why = "磁盘空间不足";
      break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      why = "文件夹不存在";
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
      why = "没有写入权限";
      break;
    case ERROR_INVALID_NAME:
    case ERROR_NO_UNICODE_TRANSLATION:
    case ERROR_FILENAME_EXCED_RANGE:
      why = "文件名无效";
      break;
    default:
      why = "错误 " + std::to_string(error);
      break;
  }
  return {false, Utf8ToAnsi("无法保存文件：" + why)};
}

// The folder part of the path, separator included; empty for a bare file name.
Text FolderOf(const Text& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == Text::npos ? Text() : path.substr(0, cut + 1);
}

// An existing target that cannot be opened for writing (read-only, a folder) is refused, as a
// plain overwrite would be; a rename would otherwise replace it regardless of its permissions.
DWORD ProbeTarget(const Text& path) {
  UniqueFile existing = OpenFile(path, GENERIC_WRITE, OPEN_EXISTING);
  if (existing) return NO_ERROR;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND ? NO_ERROR : error;
}

// Creates a new, exclusively owned file beside the target and returns its name.
UniqueFile CreateSibling(const Text& path, Text* sibling) {
  const Text stem = FolderOf(path) + ".kestrune-save-" + std::to_string(GetCurrentProcessId());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    *sibling =
        stem + "-" + std::to_string(GetTickCount64() + static_cast<uint64_t>(attempt)) + ".tmp";
    UniqueFile file = OpenFile(*sibling, GENERIC_WRITE, CREATE_NEW);
    if (file) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  sibling->clear();
  return UniqueFile();
}

// Writes and flushes; on failure the error code, with the file already closed and removed.
DWORD WriteSibling(UniqueFile file, const Text& sibling, const Bytes& bytes) {
  DWORD error = NO_ERROR;
  if (!WriteAll(file.get(), bytes.data(), bytes.size()) || !FlushFileBuffers(file.get())) {
    error = GetLastError();
  }
  if (!CloseHandle(file.release()) && error == NO_ERROR) error = GetLastError();
  if (error != NO_ERROR) DeleteFileA(sibling.c_str());
  return error;
}

}  // namespace

SaveResult SaveBytesAtomically(const Text& path, const Bytes& bytes) {
  if (path.empty()) return {false, Utf8ToAnsi("无法保存文件：没有文件名")};
  if (const DWORD error = ProbeTarget(path); error != NO_ERROR) return Failure(error);

  Text sibling;
  UniqueFile file = CreateSibling(path, &sibling);
  if (!file) return Failure(GetLastError());
  if (const DWORD error = WriteSibling(std::move(file), sibling, bytes); error != NO_ERROR) {
    return Failure(error);
  }
  if (!MoveFileExA(sibling.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    DeleteFileA(sibling.c_str());
    return Failure(error);
  }
  return {true, {}};
}

}  // namespace kestrune
