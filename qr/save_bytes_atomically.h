// Saving the shown picture: the bytes replace the target in one step, so a failed save never
// leaves a half-written or emptied file behind.
#pragma once

#include "base/text_bytes.h"

namespace kestrune {

struct SaveResult {
  bool ok = false;
  Text reason;  // ANSI (GBK) text for the message box when !ok, e.g. "无法保存文件：文件夹不存在"
};

// Writes the bytes unchanged to a new file beside the target, flushes it and renames it over
// the target. On failure the target is as it was and the temporary file is gone. An empty path
// fails without touching anything.
SaveResult SaveBytesAtomically(const Text& path, const Bytes& bytes);

}  // namespace kestrune
