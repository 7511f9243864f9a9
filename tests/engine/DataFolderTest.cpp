/*
 * Checks which source ResolveDataFolder prefers when several are set, and that it throws when none
 * is left. The variables belong to the whole process, so the test changes them under a guard.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/DataFolder.h"

namespace longhaul::engine {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  explicit EnvGuard(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      // The text is copied because a later setenv may invalidate this pointer; null is kept apart
      // from an empty value so that the destructor can unset the variable again.
      const char* v = getenv(n);
      saved_.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }
  }
  ~EnvGuard() {
    for (const auto& [n, v] : saved_) v ? setenv(n.c_str(), v->c_str(), 1) : unsetenv(n.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataFolder, ExplicitFolderThenEnvironmentThenXdgThenHome) {
  EnvGuard guard{"LONGHAUL_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  setenv("LONGHAUL_DATA_DIR", "/from/env", 1);
  setenv("XDG_DATA_HOME", "/xdg", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(ResolveDataFolder(std::string("/given")), "/given");
  EXPECT_EQ(ResolveDataFolder(std::nullopt), "/from/env");
  unsetenv("LONGHAUL_DATA_DIR");
  EXPECT_EQ(ResolveDataFolder(std::nullopt), "/xdg/longhaul");
  // XDG paths must be absolute, so a relative one is passed over in favour of HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(ResolveDataFolder(std::nullopt), "/home/p/.local/share/longhaul");
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_THROW(ResolveDataFolder(std::nullopt), std::runtime_error);
}

}  // namespace
}  // namespace longhaul::engine
