// The layer's built-in window classes "EDIT", "BUTTON" and "STATIC".
#include "platform/controls/control_classes.h"

#include "platform/controls/button_control.h"
#include "platform/controls/edit_control.h"
#include "platform/controls/static_control.h"

namespace platform {

std::span<const BuiltinClass> BuiltinControlClasses() {
  // Spelled as GetClassName answers them; class names are matched without regard to case. The
  // edit control keeps its text in UTF-16, so that no typed character is lost.
  static const BuiltinClass kClasses[] = {
      {"Edit", controls::EditWindowProc, IDC_IBEAM, true},
      {"Button", controls::ButtonWindowProc, IDC_ARROW, false},
      {"Static", controls::StaticWindowProc, IDC_ARROW, false},
  };
  return kClasses;
}

}  // namespace platform
