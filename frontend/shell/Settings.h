#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/core/PlayerSettings.h"

namespace longhaul::frontend {

// The player's settings as the settings file keeps them. It lives in the player's
// configuration folder, never in the save folder, whose layout the save files fix; whether the
// window was fullscreen is not kept (--fullscreen asks for it).
using Settings = core::PlayerSettings;

class SettingsFile {
 public:
  // A few hundred bytes are written; anything far larger is not this game's settings.
  static constexpr std::size_t kMaxBytes = 64 * 1024;
  // $XDG_CONFIG_HOME/longhaul/settings.json, else ~/.config/longhaul/settings.json; empty when
  // neither can be worked out.
  static std::string DefaultPath();
  // A missing file gives the defaults silently; a damaged one (also a pipe, a device or a file
  // over kMaxBytes, which are never read), or a value out of range, gives the defaults for what
  // it spoils and one line in `log`.
  // `defaults`: what a setting the file does not hold is (a phone's page saves its battery).
  static Settings Load(const std::string& path, std::vector<std::string>& log, const Settings& defaults = {});
  // Written to a temporary file and renamed over the old one. False, with `error` set, when the
  // file could not be written.
  static bool Save(const std::string& path, const Settings& settings, std::string& error);
};

// Where F12 puts its pictures: a "Long Haul" folder in the player's pictures folder, found as
// xdg-user-dir finds it: XDG_PICTURES_DIR in user-dirs.dirs of the configuration folder, else
// the environment's XDG_PICTURES_DIR, else ~/Pictures. The file is read, never run: only the
// two forms it may hold, "$HOME/..." and "/...", count. Empty when there is no home.
std::string ScreenshotFolder();

}  // namespace longhaul::frontend
