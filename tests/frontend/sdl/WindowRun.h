#pragma once

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "tests/support/SceneSession.h"

// Running the longhaul binary from a test: a shell command, an environment of its own (no
// display, no sound card, and every folder it writes inside the test's temporary folder).
namespace longhaul::testing {

// Runs a shell command; its exit status and what it printed.
inline std::pair<int, std::string> Sh(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, out};
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline bool Have(const char* tool) { return Sh(std::string("command -v ") + tool).first == 0; }

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Under the sanitizers, what SDL's dynamically loaded drivers keep at exit is theirs, not ours.
inline const char* const kNoDriverLeaks = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 ";

// Settings, restore points and copies of the save go to the test's folder, never a player's.
inline std::string Folders(const TempFolder& folder) {
  return "XDG_CONFIG_HOME=" + Quote(folder.path() + "/config") + " LONGHAUL_STATE_DIR=" + Quote(folder.path() + "/state") +
         " XDG_DOCUMENTS_DIR=" + Quote(folder.path()) + " XDG_PICTURES_DIR=" + Quote(folder.path() + "/pictures") + " ";
}

// The environment of a run without a display or a sound card.
inline std::string Env(const TempFolder& folder) {
  return std::string(kNoDriverLeaks) + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + Folders(folder);
}

inline std::string Window() { return Quote(LONGHAUL_WINDOW_BINARY); }

inline nlohmann::json Dump(const std::string& dataDir) {
  const auto [rc, out] = Sh(std::string(Quote(LONGHAUL_SAVE_TOOL)) + " dump " + Quote(dataDir));
  if (rc != 0) return {};
  const auto start = out.find('{');
  return nlohmann::json::parse(start == std::string::npos ? "" : out.substr(start), nullptr, false);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

inline const char* const kSaveFiles[] = {"userDataGAME_FILE_SAVE_MONEY", "userDataPrestigeSave", "userDataOfflineSave",
                                         "userDataUpgradesSave", "userDataStuffSave"};

}  // namespace longhaul::testing
