#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace longhaul::engine {
class AdService;
class Button;
class Engine;
class FakeClock;
class GameObject;
class Scene;
class ScriptedAdService;
class Slider;
class Toggle;
}  // namespace longhaul::engine

#include "game/core/PlayerSettings.h"
#include "game/persistence/RestorePoints.h"

namespace longhaul::model {
class Record;
}  // namespace longhaul::model

namespace longhaul::sync {
class SyncClient;
class SyncStateStore;
class Transport;
}  // namespace longhaul::sync
namespace longhaul::scene {
class Content;
}  // namespace longhaul::scene

namespace longhaul::host {

class CommandTable;

// Something a front asked of the game that cannot be done; the message says why.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HostOptions {
  std::string dataDir;                    // the persistent data folder, already resolved
  std::string stateDir;                   // restore points; empty: none are kept
  std::optional<std::uint64_t> seed;      // random numbers repeat for the same seed
  bool fakeClock = true;                  // false: the system's UTC clock, as the window uses
  std::optional<std::string> clockStart;  // "YYYY-MM-DD HH:MM:SSZ" for the fake clock; default: now
  std::string contentPath;                // empty: scene::DefaultContentPath()
  // Makes the ad service, with the content read (its settings are there); empty: the scripted
  // service, which the console and tests steer.
  std::function<std::unique_ptr<engine::AdService>(engine::Engine&, const scene::Content&)> makeAdService;
  // Saves every autosaveSeconds of the player's settings while the game is not paused. The
  // window wants it; the console and the simulator only when asked, with an interval of their
  // own (autosaveSeconds, which turns it on).
  bool autosave = false;
  std::optional<int> autosaveSeconds;
  // Sync between devices: the platform's transport and the place for the device's token. Without
  // a transport the sync command is refused; without a store the link lasts as long as the host.
  std::function<std::unique_ptr<sync::Transport>()> makeSyncTransport;
  std::function<std::unique_ptr<sync::SyncStateStore>()> makeSyncStore;
  std::string syncDevice = "Desktop";  // what the other devices call this one
  std::string syncServer;              // the address a link uses when the command names none
  // The console's sync command waits for the server's answer; a window's script never does.
  bool syncWaits = false;
  // The F3 panel's cheats (--debug), for developers and their tests; off in a player's game.
  bool developerTools = false;
};

// Starts, drives and stops the game the same way for every front: the console, the window, the
// simulator and the scene tests. Fronts add only what is their own (JSON lines, SDL events and
// drawing, a scripted player).
class GameHost {
 public:
  // The most inputs that may wait for the next frame; a front that floods the queue without
  // running frames gets an error instead of growing memory without bound.
  static constexpr std::size_t kMaxQueuedInputs = 10'000;
  // Far more fingers and keys than a player holds at once; a script that never lets go is told.
  static constexpr std::size_t kMaxHeldPointers = 64;

  // Builds and wakes scene 0. Throws std::runtime_error (or scene::ContentError) with a message
  // for the player when the game cannot start.
  explicit GameHost(HostOptions options);
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;
  // Closes the game as a quit does, unless that already happened.
  ~GameHost();

  engine::Engine& engine() { return *engine_; }
  // The console's commands and every front's own, answered as JSON.
  CommandTable& commands() { return *commands_; }
  // The player's settings: every change goes through here, and its change event tells the
  // fronts that follow them.
  core::PlayerSettingsStore& settings() { return settings_; }
  // Told after each autosave whether it saved (the window shows a notice).
  void OnAutosave(std::function<void(bool saved)> listener) { onAutosave_ = std::move(listener); }
  // Null when the scene failed to load.
  engine::Scene* scene();
  bool finished() const { return finished_; }
  // Null with the system clock.
  engine::FakeClock* fakeClock() { return fakeClock_; }
  // Null when the host was given another ad service.
  engine::ScriptedAdService* scriptedAds() { return scriptedAds_; }

  // Advances the fake clock by dt, then runs one engine frame. Throws HostError when the game
  // has quit or the scene could not be loaded.
  void Frame(float dt);

  // The object an address names (see engine/Addressing.h); throws HostError or AddressError.
  engine::GameObject& Resolve(std::string_view address) const;

  // A player's input, delivered in the next frame after its start round. The address is
  // resolved now, to refuse what names nothing, and again at delivery, because the frames in
  // between may have removed the object.
  void Click(const std::string& address);
  void Toggle(const std::string& address, bool value);
  void Slider(const std::string& address, float value);
  // The same for a control already found, as a scripted player that looks its targets up once
  // per scene gives them, or a window the control a finger is on; the input is dropped if the
  // control is gone by its delivery. No path is built or resolved.
  void Click(engine::Button& button);
  void Toggle(engine::Toggle& toggle, bool value);
  void Slider(engine::Slider& slider, float value);
  // Several pointers at once: without an id, a pointer of its own is taken for the object, and
  // the up on that object releases it. The up goes to the object where the pointer went down.
  // Returns the pointer id used.
  int PointerDown(const std::string& address, std::optional<int> pointer = {});
  // The same on an object already found (what a window's finger went down on).
  int PointerDown(const engine::GameObject& object, std::optional<int> pointer = {});
  // With an id, releases that pointer wherever it went down (the address may then be empty);
  // without one, the pointer that went down on the addressed object. Throws HostError when no
  // pointer holds it.
  int PointerUp(const std::string& address, std::optional<int> pointer = {});
  // A pointer that is down: on the object a path named, or on an object handed over.
  struct HeldPointer {
    std::string path;                              // empty for an object handed over
    const engine::GameObject* object = nullptr;    // compared while alive, never followed
    std::weak_ptr<void> alive;
  };
  // Pointers that are down now, and what each went down on.
  const std::map<int, HeldPointer>& heldPointers() const { return held_; }

  void Pause(bool paused);
  void Focus(bool focused);
  // OnApplicationQuit, then the teardown, so the disable hooks save. Later calls do nothing.
  void Quit();
  // Scene 0 again, now: the old scene's disable hooks save, the new one loads.
  void Reload();
  // The time stamp and the five files, as a pause writes them, without the pause itself.
  // False when the save failed (the log says why) or there is no scene to save.
  bool SaveNow();

  // The whole save as one line of text, the five files as a save would write them now.
  std::string ExportSaveText();
  // Checks the text completely (services::SaveTextError says why it is refused, and nothing
  // changes then), keeps a restore point, replaces the five records and loads scene 0 again as
  // a reset does, so the old scene saves them and the new one starts from them.
  void ImportSaveText(std::string_view text);
  // Restore points, newest first, and bringing one back the same way as an import. Both throw
  // HostError when the host has no state folder.
  std::vector<services::RestorePoints::Point> RestorePoints() const;
  void Restore(std::string_view name);

  // The log lines written since the last call.
  std::vector<std::string> TakeLog();

  // Sync between devices: the client the host drives each frame, at the start, the background
  // and the close.
  sync::SyncClient& sync() { return *sync_; }
  bool syncWaits() const { return syncWaits_; }
  // The run's server (--sync-server, the page's origin), else the player's setting.
  std::string syncServer() const { return syncServer_.empty() ? settings_.get().syncServer : syncServer_; }
  // Runs the answers that arrive until `done` holds or `seconds` of wall time passed; only the
  // console and the close wait so. False when the time ran out.
  bool WaitForSync(const std::function<bool()>& done, double seconds);
  // Told before sync replaces the scene (a window lets go of what points into it), and of the
  // notices sync has for the player ("Continued the game from Phone").
  void OnBeforeSyncReplaces(std::function<void()> listener) { beforeSyncReplaces_ = std::move(listener); }
  void OnSyncNotice(std::function<void(const std::string&)> listener) { onSyncNotice_ = std::move(listener); }

 private:
  engine::Scene& RequireScene() const;
  // `reason` names the restore point kept of the live records first; empty: none is kept.
  void ReplaceRecords(const std::vector<std::shared_ptr<model::Record>>& records, std::string_view reason);
  void RequireRoomForInput() const;
  void Queue(const std::string& address, std::function<void(engine::GameObject&)> act);
  // A pointer id for a new down: the one asked for (lifted first if it is down), else a free one.
  int TakePointer(std::optional<int> pointer);
  void Autosave(float dt);
  void StartSync(HostOptions& options);
  template <class Control, class Act>
  void QueueFor(Control& control, Act act);

  std::string stateDir_;
  // Declared before the engine: the scene's teardown may still read the settings.
  core::PlayerSettingsStore settings_;
  std::function<void(bool)> onAutosave_;
  bool autosave_ = false;
  bool paused_ = false;
  float autosaveClock_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<CommandTable> commands_;
  engine::FakeClock* fakeClock_ = nullptr;
  engine::ScriptedAdService* scriptedAds_ = nullptr;
  std::map<int, HeldPointer> held_;
  int nextPointer_ = 1;
  bool finished_ = false;
  // After the engine: the client's continuations reach into the scene through the host.
  std::unique_ptr<sync::SyncStateStore> syncStore_;
  std::unique_ptr<sync::Transport> syncTransport_;
  std::unique_ptr<sync::SyncClient> sync_;
  bool syncWaits_ = false;
  std::string syncServer_;
  std::function<void()> beforeSyncReplaces_;
  std::function<void(const std::string&)> onSyncNotice_;
};

}  // namespace longhaul::host
