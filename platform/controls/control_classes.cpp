// Registers the layer's built-in window classes "EDIT", "BUTTON" and "STATIC".
#include "platform/controls/control_classes.h"

#include "platform/controls/button_control.h"
#include "platform/controls/edit_control.h"
#include "platform/controls/static_control.h"
#include "platform/user/message_charset.h"
#include "platform/win32/user.h"

namespace platform {
namespace {

void RegisterControlClass(const char* name, WNDPROC proc, LPCSTR cursor) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursorA(nullptr, cursor);
  wc.lpszClassName = name;
  RegisterClassExA(&wc);
}

}  // namespace

void RegisterControlClasses() {
  // The edit control keeps its text in UTF-16, so that no typed character is lost.
  RegisterWideProcedure(controls::EditWindowProc);
  RegisterControlClass("EDIT", controls::EditWindowProc, IDC_IBEAM);
  RegisterControlClass("BUTTON", controls::ButtonWindowProc, IDC_ARROW);
  RegisterControlClass("STATIC", controls::StaticWindowProc, IDC_ARROW);
}

}  // namespace platform
