/*
 * Asks fontconfig for a regular and a bold font file, then fills each gap from a fixed path, and a
 * missing bold from the regular.
 */
#include "frontend/sdl/FontLocator.h"

#include <filesystem>

#include <fontconfig/fontconfig.h>

namespace longhaul::frontend::sdl {

namespace {

std::string Match(const char* pattern) {
  std::string file;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return file;
  // Both substitutions must come before FcFontMatch, which then gives the nearest installed font
  // rather than only an exact one.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
    FcChar8* path = nullptr;
    // The path belongs to the match, so it is copied before the match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  // Only a TrueType or OpenType file will open.
  if (!file.ends_with(".ttf") && !file.ends_with(".otf")) file.clear();
  return file;
}

}  // namespace

FontFiles LocateFonts() {
  FontFiles files;
  if (FcInit()) {
    files.regular = Match("DejaVu Sans:style=Book");
    files.bold = Match("DejaVu Sans:style=Bold");
    // Only the file names are needed; SDL_ttf opens the files itself.
    FcFini();
  }
  std::error_code ec;
  const char* fallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const char* fallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // The error code overload treats an unreadable path as missing instead of throwing.
  if (files.regular.empty() && std::filesystem::exists(fallbackRegular, ec)) files.regular = fallbackRegular;
  if (files.bold.empty() && std::filesystem::exists(fallbackBold, ec)) files.bold = fallbackBold;
  // Both names stay empty when nothing was found.
  if (files.bold.empty()) files.bold = files.regular;
  return files;
}

}  // namespace longhaul::frontend::sdl
