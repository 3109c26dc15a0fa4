// Font family look-up through fontconfig.
#include "platform/gdiplus/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "base/owned.h"

namespace platform::gdiplus {
namespace {

using PatternPtr = base::Owned<FcPattern, FcPatternDestroy>;

// Answers family questions by building fontconfig patterns that hold just a name. An exact listing
// decides whether the family is installed; only if it isn't does ResolvedFamily ask fontconfig's
// matcher for a substitute.
PatternPtr FamilyPattern(const std::string& name) {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  return pattern;
}

}  // namespace

bool IsInstalledFamily(const std::string& name_utf8) {
  if (name_utf8.empty()) return false;
  PatternPtr pattern = FamilyPattern(name_utf8);
  base::Owned<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  base::Owned<FcFontSet, FcFontSetDestroy> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
  // Listing applies no substitution rules, so a name without fonts gives an empty set here.
  return fonts && fonts->nfont > 0;
}

std::string ResolvedFamily(const std::string& name_utf8) {
  if (IsInstalledFamily(name_utf8)) return name_utf8;
  PatternPtr pattern = FamilyPattern(name_utf8.empty() ? "sans-serif" : name_utf8);
  // Both substitutions must precede FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* family = nullptr;
  if (match && FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch) {
    // The string belongs to match, so it is copied into the result before match is destroyed.
    return reinterpret_cast<const char*>(family);
  }
  return name_utf8;
}

}  // namespace platform::gdiplus
