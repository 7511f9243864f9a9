#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/Notation.h"

namespace longhaul::core {

// The player's own choices, kept apart from the save: they belong to the player, not to a game,
// and survive a reset, an import and a restore. Each is described by its row in SettingRows.h,
// which the settings file, the console and the settings panel read.
struct PlayerSettings {
  NotationStyle notation = NotationStyle::Letters;
  bool askBeforePrestige = true;  // the clicker's prestige asks first
  bool askBeforeLeap = true;      // the ship's leap asks first
  int autosaveSeconds = 30;
  bool muted = false;
  bool fullscreen = false;
  // Frames at 30 a second instead of 60, for a phone's battery (a phone's page starts with it on).
  bool batterySaver = false;
  int windowWidth = 1280;
  int windowHeight = 720;
  // The tab the player was on, so the game opens where they left it: 0 road, 1 space, 2 clicker.
  int lastTab = 0;
  // The first-time hints on each tab (game/core/FirstHint.h): whether they show at all, and the
  // ones done, a bit each, so each shows until done and never again. Turning the hints on
  // again brings every one of them back.
  bool showHints = true;
  int hintsDone = 0;
  // Where the desktop links and syncs (the page uses the server it came from).
  std::string syncServer = "http://127.0.0.1:8787";
  static constexpr int kMaxHintsDone = (1 << 8) - 1;

  // The choices the settings panel steps through.
  static constexpr int kAutosaveChoices[] = {15, 30, 60, 120, 300};
  static constexpr int kMinAutosaveSeconds = 1;
  static constexpr int kMaxAutosaveSeconds = 3600;

  bool operator==(const PlayerSettings&) const = default;
};

// The one owner of the player's settings (the host holds it). The rules read them here; the
// settings panel, the dialog's "Don't ask again", the console and the settings file all change
// them through Change, and whoever follows them (the file, the sound, the window) hears of each
// change once, from the change event.
class PlayerSettingsStore {
 public:
  using Listener = std::function<void(const PlayerSettings&)>;

  PlayerSettingsStore() = default;
  ~PlayerSettingsStore();
  PlayerSettingsStore(const PlayerSettingsStore&) = delete;
  PlayerSettingsStore& operator=(const PlayerSettingsStore&) = delete;

  const PlayerSettings& get() const { return settings_; }
  // Applies the edit, with every number kept within its row's bounds; the listeners hear of
  // it when something changed. A listener may change the settings again: the others then hear
  // the newest values.
  void Change(const std::function<void(PlayerSettings&)>& edit);
  void Replace(const PlayerSettings& settings) {
    Change([&settings](PlayerSettings& s) { s = settings; });
  }

  // Returns a handle for Unsubscribe.
  std::size_t Subscribe(Listener listener);
  void Unsubscribe(std::size_t handle);

  // The settings of the game that runs now, which the rules read: the published store, else a
  // store of defaults of the process's own (tests of a single rule, tools without a host).
  // Inline, as every readout in notation asks for the style it is written in.
  static PlayerSettingsStore& Current() { return published_ != nullptr ? *published_ : Defaults(); }
  // The owner publishes its store while it lives and withdraws it (nullptr) when it goes.
  static void Publish(PlayerSettingsStore* store);

 private:
  static PlayerSettingsStore& Defaults();
  static PlayerSettingsStore* published_;

  PlayerSettings settings_;
  std::vector<std::pair<std::size_t, Listener>> listeners_;
  std::size_t nextHandle_ = 1;
};

}  // namespace longhaul::core
