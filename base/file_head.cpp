// ReadFileHead over open/read, retrying interrupted reads.
#include "base/file_head.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace base {

std::optional<std::string> ReadFileHead(const std::string& path, size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Read in pieces, so that a small file under a large limit costs only its own size.
  std::string bytes;
  char piece[64 * 1024];
  while (bytes.size() < limit) {
    const ssize_t got = read(fd, piece, std::min(sizeof piece, limit - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      errno = error;
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(piece, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

}  // namespace base
