// The system temporary folder and uniquely named temporary files in it (or in any folder).
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/kernel/native_path.h"

namespace {

constexpr mode_t kPrivateFileMode = 0600;
constexpr UINT kUniqueRange = 0xFFFF;

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Up to three characters of the prefix; a GBK double-byte character is never cut in half.
std::string ShortPrefix(LPCSTR prefix) {
  std::string result;
  if (prefix == nullptr) return result;
  for (int characters = 0; characters < 3 && prefix[0] != 0; ++characters) {
    size_t length = static_cast<unsigned char>(prefix[0]) >= 0x81 && prefix[1] != 0 ? 2 : 1;
    result.append(prefix, length);
    prefix += length;
  }
  return result;
}

struct TempName {
  std::string ansi;    // what the caller gets, with "/"
  std::string native;  // what the file system gets
};

// The name for one number, or nullopt (last error set) when it cannot be a path of MAX_PATH.
std::optional<TempName> MakeTempName(LPCSTR folder, const std::string& prefix, UINT unique) {
  char number[8];
  std::snprintf(number, sizeof(number), "%04X", unique & kUniqueRange);
  std::string name = folder;
  if (!name.empty() && !EndsWithSeparator(name)) name += '/';
  name += prefix + number + ".TMP";
  std::optional<std::string> native = platform::NativePathFromAnsi(name.c_str());
  if (!native) return std::nullopt;
  std::optional<std::string> ansi = platform::AnsiPathFromNative(*native);
  if (!ansi) return std::nullopt;
  if (ansi->size() + 1 > MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return std::nullopt;
  }
  return TempName{std::move(*ansi), std::move(*native)};
}

UINT RandomStart() {
  uint16_t value = 0;
  if (getrandom(&value, sizeof(value), 0) != sizeof(value)) value = static_cast<uint16_t>(getpid());
  return value % kUniqueRange + 1;
}

// Creates the file exclusively with mode 0600; false with errno set when it cannot.
bool CreatePrivateFile(const std::string& native_path) {
  int fd;
  do {
    fd = open(native_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir != nullptr && tmpdir[0] != 0 ? tmpdir : "/tmp";
  if (folder.back() != '/') folder += '/';
  std::optional<std::string> ansi = platform::AnsiPathFromNative(folder);
  // A $TMPDIR that the ANSI code page cannot name falls back to the standard folder.
  if (!ansi) ansi = "/tmp/";
  return platform::CopyStringOut(*ansi, lpBuffer, nBufferLength);
}

UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                             LPSTR lpTempFileName) {
  if (lpPathName == nullptr || lpTempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string prefix = ShortPrefix(lpPrefixString);
  if (uUnique != 0) {
    std::optional<TempName> name = MakeTempName(lpPathName, prefix, uUnique);
    if (!name) return 0;
    platform::CopyStringOut(name->ansi, lpTempFileName, MAX_PATH);
    return uUnique;
  }
  // Try every number once, starting at a random one; a name that exists is never reused.
  UINT start = RandomStart();
  for (UINT step = 0; step < kUniqueRange; ++step) {
    UINT unique = (start - 1 + step) % kUniqueRange + 1;
    std::optional<TempName> name = MakeTempName(lpPathName, prefix, unique);
    if (!name) return 0;
    if (CreatePrivateFile(name->native)) {
      platform::CopyStringOut(name->ansi, lpTempFileName, MAX_PATH);
      SetLastError(ERROR_SUCCESS);
      return unique;
    }
    if (errno != EEXIST) {
      platform::SetLastPathErrorFromErrno(errno, name->native);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
