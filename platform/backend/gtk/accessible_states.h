// The ATK states of a control, and telling assistive technology when they change.
#pragma once

#include <atk/atk.h>

#include "platform/backend/accessibility.h"

namespace platform::gtk {

void AddStates(AtkStateSet* set, const AccessibleStates& states, AccessibleRole role);
// Notes the control's states as told, without telling.
void RememberStates(AtkObject* control);
// Tells each state of the control that changed since it was last told.
void RefreshStates(AtkObject* control);

}  // namespace platform::gtk
