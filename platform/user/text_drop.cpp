// The newest dropped text, waiting for its window to take it.
#include "platform/user/text_drop.h"

#include <utility>

#include "platform/backend/layer_state.h"

namespace platform {
namespace {

// Only the newest drop waits: a person drops one thing at a time, and a drop that a busy wait
// threw away must not be taken by a later one.
struct PendingDrop {
  WPARAM number = 0;
  std::optional<std::string> text_utf8;
};

PendingDrop& Pending() { return LayerPart<PendingDrop>(); }

}  // namespace

WPARAM KeepDroppedText(std::string text_utf8) {
  PendingDrop& pending = Pending();
  pending.number += 1;
  pending.text_utf8 = std::move(text_utf8);
  return pending.number;
}

std::optional<std::string> TakeDroppedText(WPARAM number) {
  PendingDrop& pending = Pending();
  if (pending.number != number) return std::nullopt;
  return std::exchange(pending.text_utf8, std::nullopt);
}

}  // namespace platform
