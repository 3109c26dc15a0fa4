// What windows of custom classes said about themselves through the annotation service (oleacc.h):
// a name, a description, a role, an image's size, kept per window until the window is destroyed.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/types.h"

namespace platform {

struct Annotations {
  std::optional<std::u16string> name;
  std::optional<std::u16string> description;
  std::optional<LONG> role;        // ROLE_SYSTEM_*
  std::optional<SIZE> image_size;  // the picture shown from the client area's top-left
};

// The window's annotations, made empty on first use; nullptr for a stale handle.
Annotations* AnnotationsFor(HWND hwnd);
// The window's annotations, or nullptr when it has none.
const Annotations* FindAnnotations(HWND hwnd);
void ForgetAnnotations(HWND hwnd);

}  // namespace platform
