// Whole-file reads and complete writes through the platform's file calls, and an owning file
// handle.
#pragma once

#include <memory>
#include <optional>

#include "base/owned.h"
#include "base/text_bytes.h"
#include "platform/win32/kernel.h"

namespace qr {

// Never holds INVALID_HANDLE_VALUE: a failed open is an empty UniqueFile.
using UniqueFile = base::Owned<void, CloseHandle>;

UniqueFile OpenFile(const base::Text& path, DWORD access, DWORD disposition);

// The whole content, or nothing when the file cannot be opened or read, or is larger than
// max_bytes (checked before anything is read).
std::optional<base::Bytes> ReadWholeFile(const base::Text& path, size_t max_bytes);

// Writes all bytes at the current position; false when any part fails.
bool WriteAll(HANDLE file, const uint8_t* data, size_t size);

}  // namespace qr
