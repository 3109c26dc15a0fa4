// A uniquely named file in the system's temporary folder, created exclusively (mode 0600) and
// removed when the object goes away, whatever path the code took, unless it is kept.
#pragma once

#include <utility>

#include "base/text_bytes.h"

namespace qr {

class TempFile {
 public:
  TempFile();  // Path() is empty when no file could be created
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const base::Text& Path() const { return path_; }
  // Keeps the file when the object goes (it holds something that must not be lost) and
  // returns its path.
  base::Text Keep() { return std::exchange(path_, base::Text()); }

 private:
  base::Text path_;
};

}  // namespace qr
