// The table of open files.
#include "platform/kernel/file_table.h"

#include <unistd.h>

namespace platform {

OpenFile::~OpenFile() {
  if (fd >= 0) close(fd);
}

HandleTable<OpenFile>& FileTable() {
  static HandleTable<OpenFile> table(kFileHandleTag);
  return table;
}

OpenFile* FindFile(HANDLE handle) {
  OpenFile* file = FileTable().Find(handle);
  if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace platform
