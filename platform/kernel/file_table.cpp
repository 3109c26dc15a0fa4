// The table of open files.
#include "platform/kernel/file_table.h"

#include <unistd.h>

#include "platform/backend/layer_state.h"

namespace platform {

OpenFile::~OpenFile() {
  // A negative fd is never closed.
  if (fd >= 0) close(fd);
}

HandleTable<HANDLE, OpenFile, kFileHandleTag>& FileTable() {
  return LayerPart<HandleTable<HANDLE, OpenFile, kFileHandleTag>>();
}

// The table keeps ownership: the pointer dangles once the object that Remove hands back is
// destroyed.
OpenFile* FindFile(HANDLE handle) {
  OpenFile* file = FileTable().Resolve(handle);
  if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace platform
