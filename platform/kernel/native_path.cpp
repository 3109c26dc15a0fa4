// Conversion of paths between the API surface and the file system.
#include "platform/kernel/native_path.h"

#include <cstring>

#include "platform/kernel/code_page.h"

namespace platform {

std::optional<std::string> NativePathFromAnsi(LPCSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  if (path[0] == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  std::optional<std::string> native = AnsiToUtf8Exact(path);
  if (!native) {
    SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  // The swap has to follow the conversion: the second byte of a GBK character can be 0x5C, the
  // code of a backslash, while in UTF-8 that byte is always a real backslash.
  for (char& c : *native) {
    if (c == '\\') c = '/';
  }
  return native;
}

std::optional<std::string> AnsiPathFromNative(std::string_view native_path) {
  std::optional<std::string> ansi = Utf8ToAnsiExact(native_path);
  if (!ansi) SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  return ansi;
}

// The result excludes the terminator on success and includes it otherwise: "abc" returns 3 for a
// 4-byte buffer, but 4 for a 3-byte one, with nothing written.
DWORD CopyStringOut(std::string_view text, LPSTR buffer, DWORD buffer_size) {
  if (text.size() + 1 > buffer_size || buffer == nullptr) {
    return static_cast<DWORD>(text.size() + 1);
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace platform
