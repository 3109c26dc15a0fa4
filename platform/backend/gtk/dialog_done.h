// How a dialog of the GTK backend reports its answer.
#pragma once

#include <functional>
#include <string>

namespace platform::gtk {

// ok: the user confirmed; path_utf8: the confirmed file (save dialog only).
using DialogDone = std::function<void(bool ok, std::string path_utf8)>;

}  // namespace platform::gtk
