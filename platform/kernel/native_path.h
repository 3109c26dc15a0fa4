// Paths between the API surface and the file system: ANSI (GBK) text with "/" or "\\" on one
// side, UTF-8 with "/" on the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/kernel.h"

namespace platform {

// The file-system path for an API path. Deliberately unlike Windows, which has only "\\" and
// "/" as its own separators, both are accepted here and "\\" becomes "/". The conversion happens
// after decoding, since in GBK the byte 0x5C can be the second half of a Chinese character.
// nullopt, with the last error set, for NULL, an empty path or bytes that are not valid GBK.
std::optional<std::string> NativePathFromAnsi(LPCSTR path);

// The API form of a file-system path; nullopt, with ERROR_NO_UNICODE_TRANSLATION set, when the
// path holds a character that GBK cannot represent (returning it with "?" would name another file).
std::optional<std::string> AnsiPathFromNative(std::string_view native_path);

// Windows' rule for returning a string into a caller's buffer: the length without the NUL when
// it fits, otherwise the size needed including the NUL (and nothing is written).
DWORD CopyStringOut(std::string_view text, LPSTR buffer, DWORD buffer_size);

}  // namespace platform
