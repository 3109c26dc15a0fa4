// Whole-file helpers over CreateFileA/ReadFile/WriteFile.
#include "qr/whole_file.h"

#include <algorithm>

namespace qr {
namespace {

// ReadFile and WriteFile take 32-bit counts; larger buffers go in pieces of this size.
constexpr size_t kChunk = 1u << 30;

}  // namespace

UniqueFile OpenFile(const base::Text& path, DWORD access, DWORD disposition) {
  HANDLE handle = CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return UniqueFile();
  return UniqueFile(handle);
}

std::optional<base::Bytes> ReadWholeFile(const base::Text& path, size_t max_bytes) {
  UniqueFile file = OpenFile(path, GENERIC_READ, OPEN_EXISTING);
  if (!file) return std::nullopt;
  DWORD high = 0;
  SetLastError(NO_ERROR);  // a size whose low half is 0xFFFFFFFF is not an error
  const DWORD low = GetFileSize(file.get(), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return std::nullopt;
  const uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
  if (size > max_bytes) return std::nullopt;
  base::Bytes bytes(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    const auto want = static_cast<DWORD>(std::min(kChunk, bytes.size() - done));
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) return std::nullopt;
    if (got == 0) break;  // the file shrank since its size was read
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const auto want = static_cast<DWORD>(std::min(kChunk, size - done));
    DWORD written = 0;
    if (!WriteFile(file, data + done, want, &written, nullptr) || written != want) return false;
    done += written;
  }
  return true;
}

}  // namespace qr
