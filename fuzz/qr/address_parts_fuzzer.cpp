// Feeds arbitrary addresses to SplitAddress and checks that every accepted split keeps within
// the limits that the fetch relies on.
#include <cstdint>
#include <cstdlib>

#include "qr/address_parts.h"

namespace {

bool Consistent(const qr::AddressParts& parts) {
  if (parts.scheme != "http" && parts.scheme != "https") return false;
  if (parts.host.empty() || parts.host.size() > qr::kMaxHostLength) return false;
  if (parts.port == 0) return false;
  if (parts.user.size() > qr::kMaxUserLength) return false;
  if (parts.password.size() > qr::kMaxUserLength) return false;
  if (parts.path_and_query.empty() || parts.path_and_query[0] != '/') return false;
  if (parts.path_and_query.size() > qr::kMaxRawPathAndQueryLength) return false;
  // Each byte counts once, or a whole %XX triplet counts as one.
  const size_t unescaped = qr::UnescapedLength(parts.path_and_query);
  if (unescaped > qr::kMaxPathAndQueryLength) return false;
  if (unescaped > parts.path_and_query.size() || unescaped * 3 < parts.path_and_query.size()) {
    return false;
  }
  const base::Text cut = qr::CutFragment(parts.path_and_query);
  return cut.find('#') == base::Text::npos && parts.path_and_query.starts_with(cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const base::Text address(reinterpret_cast<const char*>(data), size);
  const std::optional<qr::AddressParts> parts = qr::SplitAddress(address);
  if (parts && !Consistent(*parts)) std::abort();
  return 0;
}
