// The layer's built-in window classes ("EDIT", "BUTTON", "STATIC"), registered when the layer
// starts from a list that its start-up gives, so that the window area knows no control.
#pragma once

#include <span>

#include "platform/win32/user.h"

namespace platform {

struct BuiltinClass {
  const char* name;
  WNDPROC proc;
  LPCSTR cursor;    // a system cursor id (IDC_*)
  bool utf16_text;  // the procedure takes text as UTF-16 (the wide message forms)
};

// Registers each class that is not registered yet.
void RegisterBuiltinClasses(std::span<const BuiltinClass> classes);

}  // namespace platform
