/*
 * Reads and writes the player's settings as a JSON object, and works out the folder for
 * screenshots. Load and Save both walk core::SettingRows(), so a row's file key decides whether it
 * is kept and under which name. Load starts from the defaults and overwrites them row by row, so
 * one bad value does not cost the others. Failures come back as log lines or an error text, and an
 * empty path means there is no folder to use.
 */
#include "frontend/shell/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/BoundedFile.h"
#include "engine/SizeOptimised.h"
#include "game/core/SettingRows.h"
#include "game/persistence/AtomicFile.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::frontend {

namespace fs = std::filesystem;

std::string SettingsFile::DefaultPath() {
  // A relative XDG_CONFIG_HOME is passed over, as if unset, so the file's place does not depend on
  // the directory the game was started from.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return (fs::path(xdg) / "longhaul" / "settings.json").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".config" / "longhaul" / "settings.json").string();
  return {};
}

Settings SettingsFile::Load(const std::string& path, std::vector<std::string>& log, const Settings& defaults) {
  Settings s = defaults;
  if (path.empty()) return s;
  const engine::BoundedFile::TextResult file = engine::BoundedFile::ReadText(path, kMaxBytes);
  if (file.status == engine::BoundedFile::ReadResult::Status::Missing) return s;
  if (file.status == engine::BoundedFile::ReadResult::Status::Failed) {
    log.push_back("Settings file " + path + " cannot be read (" + file.error + "); using the default settings");
    return s;
  }
  // With exceptions off, damaged text gives a discarded value instead of a throw. The object check
  // below also turns away valid JSON such as a list or a number.
  const nlohmann::json j = nlohmann::json::parse(file.text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log.push_back("Settings file " + path + " is damaged; using the default settings");
    return s;
  }
  std::vector<std::string> bad;
  for (const core::SettingRow& row : core::SettingRows()) {
    if (row.fileKey.empty()) continue;
    // A row with a fallback first takes that other row's value, and its own key, if present, then
    // replaces it. Rows are handled in table order, so the fallback must stand earlier for its
    // value from the file to be passed on.
    if (const core::SettingRow* from = core::FindSetting(row.fileFallback)) row.set(s, from->Get(s));
    auto it = j.find(row.fileKey);
    if (it == j.end()) continue;
    // An empty answer from Assign means the value was taken; otherwise the key is gathered so that
    // one log line can name them together.
    if (!row.Assign(s, *it, row.fileKey).empty()) bad.emplace_back(row.fileKey);
  }
  if (!bad.empty()) {
    std::string keys;
    for (const std::string& k : bad) keys += (keys.empty() ? "" : ", ") + k;
    log.push_back("Settings file " + path + " has unusable values (" + keys + "); using the defaults for them");
  }
  return s;
}

bool SettingsFile::Save(const std::string& path, const Settings& s, std::string& error) {
  if (path.empty()) {
    error = "no configuration folder";
    return false;
  }
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const core::SettingRow& row : core::SettingRows())
    if (!row.fileKey.empty()) j[std::string(row.fileKey)] = row.ToJson(s);
  std::error_code ec;
  // The error code keeps a failure here from throwing; it is not looked at, and Write below
  // decides whether the save worked.
  fs::create_directories(fs::path(path).parent_path(), ec);
  // As the save files are written: a new temporary of the game's own, renamed over the file, so
  // a link planted at either name is never followed.
  const std::string text = j.dump(2) + "\n";
  try {
    services::AtomicFile::Write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  } catch (const std::runtime_error& e) {
    error = e.what();
    return false;
  }
  return true;
}

namespace {

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a double-quoted "$HOME/..." or
// "/...". Anything else (another shell expansion, an unquoted value) is not followed.
std::optional<std::string> PicturesFromUserDirs(const std::string& file, const std::string& home) {
  const engine::BoundedFile::TextResult read = engine::BoundedFile::ReadText(file, SettingsFile::kMaxBytes);
  if (read.status != engine::BoundedFile::ReadResult::Status::Read) return std::nullopt;
  std::optional<std::string> found;
  for (std::size_t from = 0; from < read.text.size();) {
    // Without a further newline, find gives npos and min turns it into the text's size, so a last
    // line with no newline is still read and the loop then ends.
    const std::size_t newline = std::min(read.text.find('\n', from), read.text.size());
    const std::string line = read.text.substr(from, newline - from);
    from = newline + 1;
    const std::size_t start = line.find_first_not_of(" \t");
    // 17 is the length of "XDG_PICTURES_DIR=". Commented lines fail the comparison, as they start
    // with '#'.
    if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
    std::string value = line.substr(start + 17);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // The character after "$HOME" must be a slash or nothing, so "$HOMES/x" is not taken for the
    // home folder. With home "/home/a", "$HOME/Pics" becomes "/home/a/Pics".
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) found = home + value.substr(5);
    else if (!value.empty() && value.front() == '/') found = value;
    // The last line that names it wins, as when the shell reads the file.
  }
  return found;
}

}  // namespace

std::string ScreenshotFolder() {
  const char* homeEnv = std::getenv("HOME");
  const std::string home = homeEnv && *homeEnv ? homeEnv : "";
  std::string configHome;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) configHome = xdg;
  else if (!home.empty()) configHome = home + "/.config";
  std::optional<std::string> pictures;
  if (!configHome.empty() && !home.empty()) pictures = PicturesFromUserDirs(configHome + "/user-dirs.dirs", home);
  if (!pictures)
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env && fs::path(env).is_absolute()) pictures = env;
  if (!pictures && !home.empty()) pictures = home + "/Pictures";
  if (!pictures) return {};
  return (fs::path(*pictures) / "Long Haul").string();
}

}  // namespace longhaul::frontend

LONGHAUL_SIZE_OPTIMISED_END
