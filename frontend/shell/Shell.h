#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/shell/InputRouter.h"
#include "frontend/shell/TooltipTimer.h"
#include "frontend/view/Chrome.h"
#include "frontend/view/Effects.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/SaveCards.h"
#include "frontend/view/SceneView.h"
#include "frontend/view/ScreenLayout.h"
#include "frontend/view/ScreenPainter.h"

namespace longhaul::host {
class GameHost;
}

namespace longhaul::core {
struct SettingRow;
}

namespace longhaul::frontend {

class HouseAdService;
class Platform;
class SyncPanel;

// The keys the game answers to, whatever the platform calls them.
enum class ShellKey { Right, Up, Left, Down, Digit1, Digit2, Digit3, G, Escape, M, Q, S, F3, F11, F12 };

// Everything a front end does that is not its platform: input turned into the game's input, the
// frame sequence (script, host frame, effects, drawing), the save cards and the copy, paste,
// drop and restore flow, the notices, the tooltips, the settings panel's behaviour, the debug
// readout and the window's script commands. It reaches the machine only through the Platform.
class Shell {
 public:
  struct Options {
    std::string dataDir;   // shown in the settings panel
    std::string stateDir;  // restore points; empty: none are kept
    // The tab asked for; without one, the tab the player last left (kept in the settings).
    std::optional<Tab> tab;
    // The platform offers the save as a file of the player's own on a row of its own ("Download
    // save", "Open save file", through Platform::HandOverSaveText and ChooseFile), so a copy
    // goes to the clipboard only. The desktop writes a file with every copy instead.
    bool saveFileRow = false;
    // Where a file is dropped, and where the reason for a scene that did not load is written.
    std::string dropTarget = "the window";
    std::string logHint = "The log in the save folder says why.";
    // The sync server a new link or a code goes to for this run; empty: the player's setting.
    std::string syncServer = {};
    // The link card lets the player change the server (the desktop's setting; the page keeps
    // the server it came from).
    bool editsSyncServer = false;
    // A keyboard types the code another device shows on the card itself; without one (a
    // phone's page), the platform asks for it in a box of its own.
    bool typesCodes = false;
  };

  // The host must outlive the shell. The house advert, when the host shows one, is steered from
  // the window's own controls.
  Shell(host::GameHost& host, Platform& platform, Options options, HouseAdService* houseAds = nullptr);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Console commands, one JSON object a line, each applied before the frame its "frame" names.
  // False, with `error` saying which line and why, when the script cannot be run.
  bool LoadScript(const std::string& path, std::string& error);

  // Input, in canvas units. The mouse is pointer 0; each finger is a pointer of its own.
  void MouseMoved(Point at);
  void MouseLeft();
  void MouseButton(bool down, Point at);
  void Finger(long long id, Point at, int phase);  // phase: -1 up, 0 move, 1 down
  void Key(ShellKey key, bool down, bool repeat, bool ctrl);
  // The mouse wheel or a trackpad over the canvas: scrolls the sheet under it (units down).
  void Wheel(Point at, float units);
  // The screen the frames are laid out for: its size in CSS px or window points, its pixels
  // and its safe area. Until a platform says, the canvas is drawn as it is.
  void SetScreen(const ScreenMetrics& metrics);
  const ScreenLayout* screen() const { return screen_ ? &*screen_ : nullptr; }
  // Every control and every run of text the last frame showed, where it showed them, in the
  // screen's CSS px (canvas units before a screen is set).
  nlohmann::ordered_json Layout() const;
  // "Escape", "F3", "1", ... as a script names a key; nullopt for a key the game does not use.
  static std::optional<ShellKey> KeyNamed(std::string_view name);
  // Text the keyboard typed, and the keys that edit it: only a code being entered takes them.
  void TextInput(const std::string& utf8);
  void TextKey(bool enter);  // false: Backspace
  // The platform's name for a file the player gave the game (dropped on the window).
  void FileGiven(const std::string& name);
  // The clipboard's text the platform was asked for, or what the player typed in its place.
  void Pasted(std::string text);
  // The window lost or regained the keyboard; it went to the background or came back.
  void Focus(bool focused);
  // `missedSeconds`: how long the platform could run no frames at all (a browser gives a hidden
  // tab none). That time is caught up on the return, as a minimised window would have run it.
  void Background(bool hidden, double missedSeconds = 0);
  // The platform entered or left fullscreen by itself, or later than it was asked to.
  void FullscreenChanged(bool on);
  // The platform could not keep what the game just saved (a browser's storage refused it).
  void SaveNotKept(const std::string& why);

  // One frame of dt seconds: the script's commands due, the host's frame, the effects. While
  // missed time is caught up, a slice of it instead.
  void Update(float dt);

  // Missed time runs in steps of a tenth of a second, ten a second of it, as a minimised
  // window runs; the longest stretch run is eight hours, beyond which the game's own
  // reckoning of time away (the welcome back) takes over. The steps are spread over frames
  // behind a progress bar that takes every pointer and key.
  static constexpr float kCatchUpStep = 0.1f;
  static constexpr double kCatchUpStepsPerSecond = 10;
  static constexpr double kMaxCatchUpSeconds = 8 * 3600.0;
  // Wall time a frame gives to the steps when the platform names none: most of a frame.
  static constexpr double kCatchUpSliceSeconds = 0.012;
  bool catchingUp() const { return catchUpLeft_ > 0; }
  float catchUpProgress() const;
  // Runs steps of the missed time for up to this much wall time, in place of Update's slice.
  void CatchUp(double budgetSeconds);
  // Draws the frame through the platform's painter.
  void Draw();
  void SelectTab(Tab tab);
  static constexpr std::size_t kMaxWaitingNotices = 4;
  // Notices take turns in the one place for them: one still showing makes the next wait.
  void Notice(std::string text, bool error, float seconds = 0);
  // Ctrl+S: saves now and says whether it did. False when the save failed.
  bool SaveNow(const char* why);
  // Lifts every pointer and sends the quit (the teardown saves).
  void Finish();

  bool quitRequested() const { return quit_; }
  // F12 asked for a picture of the window; the platform writes it after the frame is drawn.
  bool TakeScreenshotRequest() { return std::exchange(screenshotWanted_, false); }
  std::vector<Cue> TakeCues() { return effects_.TakeCues(); }
  bool engineHumOn() const { return effects_.engineHumOn(); }
  float roadSpeed() const { return effects_.roadSpeed(); }
  void SetFps(float fps) { fps_ = fps; }
  Tab tab() const { return tab_; }
  const SceneView& view() const { return view_; }
  const SaveCardsModel& cards() const { return cards_; }
  const ChromeModel& chrome() const { return model_; }
  const SyncPanel& syncPanel() const { return *sync_; }
  // The tooltip drawn in the last frame, a line each; empty when none showed.
  const std::vector<std::string>& tooltipShown() const { return tooltipShown_; }

 private:
  using Json = nlohmann::ordered_json;
  void AddCommands();
  void RunScript(long long frame);
  Point PointFor(const Json& command);
  void SetFullscreen(bool on);
  // One frame of the game; false when none ran (the game is over, or its scene failed).
  // One frame of the game; `present`: the screen's side of it too (effects, particles), which a
  // catch-up runs once a slice instead.
  bool Step(float dt, bool present = true);
  void Present(float dt);
  void RefreshModel();
  void DrawTooltip(ArtContext& ctx);
  void DrawCatchUp(ArtContext& ctx);
  void Log(const std::string& line);

  // The save as text and the restore points.
  void CopySave();
  void DownloadSave();
  void PasteSave();
  // fromFile: the text came in a file the player dropped or opened, not from the clipboard.
  void AskToReplaceWith(std::string text, bool fromFile = false);
  void ApplyPaste();
  void OpenRestorePoints();
  void AskRestore(const std::string& name, const SaveCardsModel::Point& shown);
  void ApplyRestore(const std::string& name, const std::string& when);
  void Refuse(std::string title, std::string reason);
  // At start, when part of the game fell back to a new game's: says so and offers the newest
  // restore point.
  void OfferRestoreAfterDamage();
  // The clicker's level names, as the tab shows them, for the cards that name a save's rank.
  // Before the scene is replaced from a window control: nothing may point into the old one.
  void BeforeReplacingScene();

  host::GameHost& host_;
  Platform& platform_;
  Options options_;
  HouseAdService* houseAds_;
  std::unique_ptr<InputRouter> router_;
  std::unique_ptr<SyncPanel> sync_;
  ImageBank images_;
  Effects effects_;
  SceneView view_;
  ChromeModel model_;
  // The setting behind each of model_.settings, row for row.
  std::vector<const core::SettingRow*> panelSettings_;
  SaveCardsModel cards_;
  // The advert buttons that wait or count a bonus down, with what they say instead; as drawn last.
  std::map<const engine::GameObject*, std::string> adWaits_;
  std::string pastedText_;
  bool pastedFromFile_ = false;
  TooltipTimer tooltip_;
  std::string tooltipText_;
  std::optional<double> tooltipAmount_;
  std::vector<std::string> tooltipLines_;
  std::vector<std::string> tooltipShown_;
  struct WaitingNotice {
    std::string text;
    bool error = false;
    float seconds = 0;
  };
  std::deque<WaitingNotice> notices_;

  Tab tab_ = Tab::Road;
  bool quit_ = false;
  bool screenshotWanted_ = false;
  bool handCursor_ = false;
  bool mouseDown_ = false;
  std::optional<Point> mouse_;
  double clock_ = 0;
  long long frameIndex_ = 0;
  float updateMs_ = 0, drawMs_ = 0, fps_ = 0;
  std::optional<ScreenLayout> screen_;
  std::vector<ScreenPainter::TextRun> textsShown_;
  // Pointers that went down on a sheet: past a short way up or down they scroll it instead.
  struct Drag {
    Point from, last;
    bool scrolling = false;
  };
  std::map<long long, Drag> drags_;
  void DragMoved(long long pointer, Point at);
  std::vector<std::pair<long long, Json>> script_;
  std::size_t scriptAt_ = 0;
  // Steps still to run of the missed time, and how many there were.
  long long catchUpLeft_ = 0, catchUpTotal_ = 0;
};

}  // namespace longhaul::frontend
