// Reading the start of a file with plain POSIX calls: safe on any thread (the layer's own file
// calls belong to the user-interface thread), and free of iostreams, whose locale set-up alone
// makes the process touch about half a megabyte more of the C++ library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace base {

// The file's first `limit` bytes (all of it when shorter), or nothing when it cannot be opened
// or read; errno then says why. A caller that must refuse larger files asks for one byte more
// than it accepts.
std::optional<std::string> ReadFileHead(const std::string& path, size_t limit);

}  // namespace base
