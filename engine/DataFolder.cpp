/*
 * Picks a folder path from the first source that gives one: the caller's argument, then
 * environment variables, then a path below HOME. Both resolvers only build a string: they neither
 * create the folder nor look for it on disk, and they read the environment afresh on each call.
 */
#include "engine/DataFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace longhaul::engine {

namespace {
// A variable set to an empty string counts as unset, so a caller may take front() of the result
// without checking for emptiness.
std::optional<std::string> NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}
}  // namespace

std::string ResolveDataFolder(const std::optional<std::string>& explicitFolder) {
  if (explicitFolder && !explicitFolder->empty()) return *explicitFolder;
  if (auto dir = NonEmptyEnv("LONGHAUL_DATA_DIR")) return *dir;
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && xdg->front() == '/') return *xdg + "/longhaul";
  if (auto home = NonEmptyEnv("HOME")) return *home + "/.local/share/longhaul";
  throw std::runtime_error(
      "cannot find a data folder: set LONGHAUL_DATA_DIR or HOME, or pass --data-dir");
}

std::string ResolveStateFolder(const std::optional<std::string>& explicitFolder) {
  if (explicitFolder && !explicitFolder->empty()) return *explicitFolder;
  if (auto dir = NonEmptyEnv("LONGHAUL_STATE_DIR")) return *dir;
  if (auto xdg = NonEmptyEnv("XDG_STATE_HOME"); xdg && xdg->front() == '/') return *xdg + "/longhaul";
  if (auto home = NonEmptyEnv("HOME")) return *home + "/.local/state/longhaul";
  throw std::runtime_error(
      "cannot find a state folder: set LONGHAUL_STATE_DIR or HOME, or pass --state-dir");
}

}  // namespace longhaul::engine
