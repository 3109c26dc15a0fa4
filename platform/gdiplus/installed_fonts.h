// Font families installed on the system, as fontconfig knows them.
#pragma once

#include <string>

namespace platform::gdiplus {

// True when an installed family has this name (any of its localised names; case and blanks
// ignored). Generic aliases such as "sans-serif" are not families.
bool IsInstalledFamily(const std::string& name_utf8);

// The installed family that fontconfig uses for this name: the name itself when installed, else
// its substitute (the default sans face for unknown names).
std::string ResolvedFamily(const std::string& name_utf8);

}  // namespace platform::gdiplus
