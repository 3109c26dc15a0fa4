// Feeds arbitrary addresses to SplitAddress and checks that every accepted split keeps within
// the limits that the fetch relies on.
#include <cstdint>
#include <cstdlib>

#include "qr/address_parts.h"

namespace {

bool Consistent(const kestrune::AddressParts& parts) {
  if (parts.scheme != "http" && parts.scheme != "https") return false;
  if (parts.host.empty() || parts.host.size() > kestrune::kMaxHostLength) return false;
  if (parts.port == 0) return false;
  if (parts.user.size() > kestrune::kMaxUserLength) return false;
  if (parts.password.size() > kestrune::kMaxUserLength) return false;
  if (parts.path_and_query.empty() || parts.path_and_query[0] != '/') return false;
  if (parts.path_and_query.size() > kestrune::kMaxRawPathAndQueryLength) return false;
  // Each byte counts once, or a whole %XX triplet counts as one.
  const size_t unescaped = kestrune::UnescapedLength(parts.path_and_query);
  if (unescaped > kestrune::kMaxPathAndQueryLength) return false;
  if (unescaped > parts.path_and_query.size() || unescaped * 3 < parts.path_and_query.size()) {
    return false;
  }
  const kestrune::Text cut = kestrune::CutFragment(parts.path_and_query);
  return cut.find('#') == kestrune::Text::npos && parts.path_and_query.starts_with(cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kestrune::Text address(reinterpret_cast<const char*>(data), size);
  const std::optional<kestrune::AddressParts> parts = kestrune::SplitAddress(address);
  if (parts && !Consistent(*parts)) std::abort();
  return 0;
}
