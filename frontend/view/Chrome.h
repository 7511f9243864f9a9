#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/view/ArtContext.h"
#include "frontend/view/SceneView.h"

namespace longhaul::engine {
class Scene;
}

namespace longhaul::frontend {

// One of the player's settings as the settings panel shows it: a switch, or a chip with the value
// that a tap steps on from.
struct SettingsRowModel {
  std::string caption;
  bool isSwitch = true;
  bool on = false;
  std::string value = {};
  std::function<void()> act = {};
};

// What the window shows of its own, around and above the scene.
struct ChromeModel {
  Tab tab = Tab::Road;
  std::function<void(Tab)> selectTab;

  // Rows inside the scene's settings panel: the player's settings, then the save's own rows.
  std::vector<SettingsRowModel> settings;
  std::string dataFolder;
  bool hasRestorePoints = true;  // a state folder is set
  std::function<void()> copySave, pasteSave, openRestorePoints;
  // A front end without a file to drop on (the browser) offers the save as a file instead:
  // a row of its own, shown only when both are set.
  std::function<void()> downloadSave, openSaveFile;
  // "Sync between devices": the state in a few words, and the card behind the row.
  std::string syncStatus;
  std::function<void()> openSync;

  // A short notice at the bottom ("Saved", "Could not save").
  std::string notice;
  float noticeAge = 99;
  float noticeSeconds = 2.2f;  // longer for a longer text
  bool noticeIsError = false;
  bool noticeHeld = false;  // the scene's own notice has the place for now

  // The frame-time readout of the debug panel.
  float updateMs = 0, drawMs = 0, fps = 0;

  // The house advert over everything.
  bool adShowing = false;
  float adSecondsLeft = 0;
  int adCreative = 0;
  std::function<void()> closeAd, clickAd;
};

// The tab bar, the window's settings rows, the notice, the debug readout and the house advert.
class Chrome {
 public:
  static constexpr float kNoticeSeconds = 2.2f;
  // The notices' one place, in canvas units from the top.
  static constexpr float kNoticeTop = 1006;
  // Between the pedals, below the garage toggle: a folder path fits on one line.
  static constexpr float kNoticeMaxWidth = 1200;

  static void TabBar(ArtContext& ctx, SceneView& view, const engine::Scene& scene, const ChromeModel& model);
  static void SettingsRows(ArtContext& ctx, SceneView& view, Box panel, const ChromeModel& model);
  // How much taller the settings panel must be on this screen for its rows to be a finger tall
  // (on a phone) or their chips' captions readable (under a mouse); it scrolls when too tall.
  static float SettingsGrowth(const ScreenLayout& screen, Box panel, const ChromeModel& model);
  // The frame times, shown while the debug panel is open.
  static void DebugReadout(ArtContext& ctx, Box panel, const ChromeModel& model);
  // Where the frame times show on this screen: their canvas box (set) and its placement.
  static Placement DebugReadoutAt(const ScreenLayout* screen, Box& box);
  static void Notice(ArtContext& ctx, const ChromeModel& model);
  // A small card near a point (the pointer), kept inside the canvas: the first line bold.
  static void Tooltip(ArtContext& ctx, Point at, const std::vector<std::string>& lines);
  static void HouseAd(ArtContext& ctx, SceneView& view, const ChromeModel& model);
};

}  // namespace longhaul::frontend
