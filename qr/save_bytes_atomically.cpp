// Atomic save that keeps the file's identity: a replacement renamed over the target, or for a
// hard-linked target a rewrite in place backed by a copy of the old content.
#include "qr/save_bytes_atomically.h"

#include <string>

#include "base/code_page.h"
#include "platform/win32/kernel.h"
#include "qr/temp_file.h"
#include "qr/whole_file.h"

namespace qr {
namespace {

constexpr int kNameAttempts = 100;
constexpr DWORD kCopyChunk = 64 * 1024;

// Where the bytes go and how.
struct Target {
  base::Text path;  // the given path, or the file its symbolic links lead to
  bool exists = false;
  bool hard_linked = false;  // more than one name: rewritten in place so that all keep it
};

base::Text FinalPath(HANDLE file) {
  const DWORD needed = GetFinalPathNameByHandleA(file, nullptr, 0, 0);
  if (needed == 0) return {};
  base::Text path(needed, '\0');
  const DWORD length = GetFinalPathNameByHandleA(file, path.data(), needed, 0);
  if (length == 0 || length >= needed) return {};
  path.resize(length);
  return path;
}

// An existing target that cannot be opened for writing (read-only, a folder) is refused, as a
// plain overwrite would be; a rename would otherwise replace it regardless of its permissions.
DWORD InspectTarget(const base::Text& path, Target* target) {
  target->path = path;
  UniqueFile existing = OpenFile(path, GENERIC_WRITE, OPEN_EXISTING);
  if (!existing) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? NO_ERROR : error;
  }
  target->exists = true;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(existing.get(), &info)) return GetLastError();
  target->hard_linked = info.nNumberOfLinks > 1;
  target->path = FinalPath(existing.get());
  return target->path.empty() ? GetLastError() : NO_ERROR;
}

// The folder part of the path, separator included; empty for a bare file name.
base::Text FolderOf(const base::Text& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == base::Text::npos ? base::Text() : path.substr(0, cut + 1);
}

// Creates a new, exclusively owned file beside the target and returns its name.
UniqueFile CreateSibling(const base::Text& path, base::Text* sibling) {
  const base::Text stem =
      FolderOf(path) + ".kestrune-save-" + std::to_string(GetCurrentProcessId());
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
DWORD WriteSibling(UniqueFile file, const base::Text& sibling, const base::Bytes& bytes) {
  DWORD error = NO_ERROR;
  if (!WriteAll(file.get(), bytes.data(), bytes.size()) || !FlushFileBuffers(file.get())) {
    error = GetLastError();
  }
  if (!CloseHandle(file.release()) && error == NO_ERROR) error = GetLastError();
  if (error != NO_ERROR) DeleteFileA(sibling.c_str());
  return error;
}

// A new file beside the target, renamed over it; an existing target's permission bits, owner
// and group pass to the new file first.
SaveResult ReplaceWhole(const Target& target, const base::Bytes& bytes) {
  base::Text sibling;
  UniqueFile file = CreateSibling(target.path, &sibling);
  if (!file) return SaveFailure(GetLastError());
  if (const DWORD error = WriteSibling(std::move(file), sibling, bytes); error != NO_ERROR) {
    return SaveFailure(error);
  }
  const BOOL moved =
      target.exists
          ? ReplaceFileA(target.path.c_str(), sibling.c_str(), nullptr, 0, nullptr, nullptr)
          : MoveFileExA(sibling.c_str(), target.path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!moved) {
    const DWORD error = GetLastError();
    DeleteFileA(sibling.c_str());
    return SaveFailure(error);
  }
  return SaveResult::Ok();
}

// Makes `to` hold exactly what `from` holds, both from their start.
bool CopyContent(HANDLE from, HANDLE to) {
  if (SetFilePointer(from, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      SetFilePointer(to, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    return false;
  }
  base::Bytes chunk(kCopyChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, chunk.data(), kCopyChunk, &got, nullptr)) return false;
    if (got == 0) break;
    if (!WriteAll(to, chunk.data(), got)) return false;
  }
  return SetEndOfFile(to) && FlushFileBuffers(to);
}

bool Overwrite(HANDLE file, const base::Bytes& bytes) {
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
         WriteAll(file, bytes.data(), bytes.size()) && SetEndOfFile(file) && FlushFileBuffers(file);
}

// The old content goes to a private (mode 0600) temporary file before the target is touched,
// and comes back from it when the new content cannot be written whole.
SaveResult RewriteInPlace(const Target& target, const base::Bytes& bytes) {
  TempFile copy;
  if (copy.Path().empty()) return SaveFailure(GetLastError());
  UniqueFile backup = OpenFile(copy.Path(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  UniqueFile file = OpenFile(target.path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  if (!backup || !file || !CopyContent(file.get(), backup.get()))
    return SaveFailure(GetLastError());
  if (Overwrite(file.get(), bytes)) return SaveResult::Ok();
  const DWORD error = GetLastError();
  if (CopyContent(backup.get(), file.get())) return SaveFailure(error);
  return SaveFailure(error, copy.Keep());
}

}  // namespace

SaveResult SaveFailure(DWORD error, const base::Text& kept_copy) {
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
  std::string reason = "无法保存文件：" + why;
  if (!kept_copy.empty()) reason.append("；原内容保存在 ").append(base::AnsiToUtf8(kept_copy));
  return SaveResult::Fail(std::move(reason));
}

SaveResult SaveBytesAtomically(const base::Text& path, const base::Bytes& bytes) {
  if (path.empty()) return SaveResult::Fail("无法保存文件：没有文件名");
  Target target;
  if (const DWORD error = InspectTarget(path, &target); error != NO_ERROR)
    return SaveFailure(error);
  return target.hard_linked ? RewriteInPlace(target, bytes) : ReplaceWhole(target, bytes);
}

}  // namespace qr
