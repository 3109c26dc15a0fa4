// The open files behind file HANDLEs: each entry owns one file descriptor.
#pragma once

#include "platform/kernel/handle_table.h"
#include "platform/win32/kernel.h"

namespace platform {

struct OpenFile {
  explicit OpenFile(int descriptor) : fd(descriptor) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd;
};

HandleTable<HANDLE, OpenFile, kFileHandleTag>& FileTable();

// The open file behind a handle; nullptr with ERROR_INVALID_HANDLE set for anything else.
OpenFile* FindFile(HANDLE handle);

}  // namespace platform
