// The table of annotations, keyed by window handle.
#include "platform/user/accessible_annotations.h"

#include <map>

#include "platform/backend/layer_state.h"
#include "platform/win32/user.h"

namespace platform {
namespace {

// AnnotationsFor adds an entry on first use for a live window, while FindAnnotations only looks,
// so reading leaves the table unchanged.
std::map<HWND, Annotations>& Table() { return LayerPart<std::map<HWND, Annotations>>(); }

}  // namespace

Annotations* AnnotationsFor(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  // The pointer stays good while other windows are added, until this entry is erased.
  return &Table()[hwnd];
}

const Annotations* FindAnnotations(HWND hwnd) {
  auto it = Table().find(hwnd);
  return it == Table().end() ? nullptr : &it->second;
}

void ForgetAnnotations(HWND hwnd) { Table().erase(hwnd); }

}  // namespace platform
