// Saving the shown picture: the bytes replace the target's content whole or not at all, and the
// target stays the same file (its links, permission bits, owner and group).
#pragma once

#include "base/result.h"
#include "base/text_bytes.h"
#include "platform/win32/types.h"

namespace qr {

// A failed save's reason is UTF-8, e.g. "无法保存文件：文件夹不存在", for the message box.
using SaveResult = base::Result<void>;

// A new target is written as a new file beside it, flushed and renamed into place. An existing
// one is found through any symbolic links, and then:
//  - with one name, a new file beside it takes on its permission bits, owner and group and
//    replaces it in one rename;
//  - with several names (hard links), its old content is first copied to a private temporary
//    file, then the file is rewritten in place, and on a failure the old content is written
//    back from the copy (if even that fails, the copy is kept and the reason names it).
// On failure the target is as it was and no temporary file stays behind. An empty path fails
// without touching anything.
SaveResult SaveBytesAtomically(const base::Text& path, const base::Bytes& bytes);

// A failed save and its message for the last error it failed with ("磁盘空间不足",
// "文件名无效"...); a kept copy of the old content (an ANSI path) is named in it.
SaveResult SaveFailure(DWORD error, const base::Text& kept_copy = {});

}  // namespace qr
