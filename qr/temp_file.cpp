// TempFile over GetTempPathA and GetTempFileNameA.
#include "qr/temp_file.h"

#include "platform/win32/kernel.h"

namespace qr {

// Stores the created file's name, which the destructor deletes unless it was emptied before.
TempFile::TempFile() {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return;
  char name[MAX_PATH];
  // With 0, the call picks a unique name and creates the file.
  if (GetTempFileNameA(folder, "kqr", 0, name) != 0) path_ = name;
}

TempFile::~TempFile() {
  if (!path_.empty()) DeleteFileA(path_.c_str());
}

}  // namespace qr
