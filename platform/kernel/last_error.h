// The thread's last-error value and the mapping from Linux errno values to ERROR_* codes, for
// every area of the layer that reports failures through GetLastError.
#pragma once

#include <string>

#include "platform/win32/kernel.h"

namespace platform {

// The ERROR_* code that stands for an errno value (ERROR_GEN_FAILURE for unknown ones).
DWORD ErrorFromErrno(int error);

// Like ErrorFromErrno, but a missing file whose folder is missing too is ERROR_PATH_NOT_FOUND,
// as Windows tells the two apart. native_path is the path given to the failed call.
DWORD PathErrorFromErrno(int error, const std::string& native_path);

// Sets the last error from errno (or from the path rule above) and returns the code.
DWORD SetLastErrorFromErrno(int error);
DWORD SetLastPathErrorFromErrno(int error, const std::string& native_path);

}  // namespace platform
