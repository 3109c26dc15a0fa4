// Window procedures take text either in the ANSI code page or as UTF-16. A message sent or
// dispatched in one form to a procedure of the other form is converted on the way, for the
// messages that carry text; every other message passes unchanged.
#pragma once

#include "platform/win32/user.h"

namespace platform {

enum class Charset { kAnsi, kWide };

// Marks a procedure as one that takes UTF-16 (the built-in EDIT class's).
void RegisterWideProcedure(WNDPROC proc);
bool IsWideProcedure(WNDPROC proc);

// Calls `proc` with a message in the form `from`, converting it when `proc` takes the other.
LRESULT CallProcedureFrom(Charset from, WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam,
                          LPARAM lparam);

}  // namespace platform
