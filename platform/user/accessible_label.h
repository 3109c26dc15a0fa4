// Which label names a control. Windows names an edit box by the static label before it in Z order;
// here the label must also come before the control as a person reads the window (above it, or to
// its left on the same line), and may follow it in the definition order as well as precede it,
// since window definitions often list a label just after its box.
#pragma once

#include "platform/win32/types.h"

namespace platform {

// The visible label next to `control` in Z order that lies before it as it is read; 0 for none.
HWND LabelOf(HWND control);
// The control that `label` names; 0 for none.
HWND ControlNamedBy(HWND label);

}  // namespace platform
