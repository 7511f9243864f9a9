/*
 * Runs one game for whichever front drives it: builds the engine and scene 0 from the options,
 * passes input and time in, and saves, replaces and closes the game. An input goes into the
 * engine's queue and takes effect in a later frame, while held_ remembers which pointers are down.
 * Frame moves a fake clock, runs the engine, then autosaves and drives sync. Imports, restores and
 * saves adopted from sync meet in ReplaceRecords, which swaps the stored records and loads scene 0
 * again. Once Quit has set finished_, whatever needs a scene throws HostError.
 */
#include "host/GameHost.h"

#include <chrono>

#include "engine/AdService.h"
#include "engine/Addressing.h"
#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SizeOptimised.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "game/core/PlayerSettings.h"
#include "game/core/StorageService.h"
#include "game/core/TimestampText.h"
#include "game/core/Utils.h"
#include "game/persistence/GameDataLoader.h"
#include "game/persistence/RestorePoints.h"
#include "game/persistence/SaveText.h"
#include "host/CommandTable.h"
#include "scene/Content.h"
#include "scene/SceneZero.h"
#include "sync/client/SyncClient.h"

namespace longhaul::host {

namespace {

// Without a text the fake clock starts at the system's present time. A text that does not parse
// becomes a HostError, so a front has one kind of error to show.
engine::UtcTime StartTime(const std::optional<std::string>& text) {
  if (!text) return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  try {
    return core::ParseUniversalSortable(*text);
  } catch (const core::TimestampFormatError& e) {
    throw HostError(std::string("the clock start: ") + e.what());
  }
}

}  // namespace

// Starting and ending run once: in the browser they are compiled for size.
LONGHAUL_SIZE_OPTIMISED_BEGIN

GameHost::GameHost(HostOptions options) : stateDir_(options.stateDir), commands_(std::make_unique<CommandTable>(*this)) {
  // The store is static; a host that follows another in the same process starts afresh.
  services::StorageService::ClearForNewSession();
  // The rules read the player's settings from this host's store; a front applies its settings
  // file to it before the first frame.
  core::PlayerSettingsStore::Publish(&settings_);
  // The option is written into the settings, because Autosave reads its interval from there and
  // nowhere else.
  if (options.autosaveSeconds)
    settings_.Change([&](core::PlayerSettings& s) { s.autosaveSeconds = *options.autosaveSeconds; });
  // An interval alone turns autosave on, even with options.autosave false.
  autosave_ = options.autosave || options.autosaveSeconds.has_value();
  std::unique_ptr<engine::Clock> clock;
  if (options.fakeClock) {
    auto fake = std::make_unique<engine::FakeClock>(StartTime(options.clockStart));
    // The plain pointer is taken before the move hands the clock to the engine. It stays null with
    // the system clock, and Frame goes by that.
    fakeClock_ = fake.get();
    clock = std::move(fake);
  } else {
    clock = std::make_unique<engine::SystemClock>();
  }
  engine_ = std::make_unique<engine::Engine>(std::move(clock));
  engine_->application().persistentDataPath = options.dataDir;
  engine_->application().stateDataPath = options.stateDir;
  // Seeded before scene 0 loads, so that numbers drawn while the scene wakes repeat as well.
  if (options.seed) engine_->random().Seed(*options.seed);
  if (!options.stateDir.empty()) {
    const services::RestorePoints points(options.stateDir);
    if (const std::size_t cleared = points.ClearLeftovers())
      engine_->log().Write("Removed " + std::to_string(cleared) + " restore points that an earlier run left half written or half deleted");
    points.DropBeyondKept();
  }
  const std::string contentPath = options.contentPath.empty() ? scene::DefaultContentPath() : options.contentPath;
  const scene::Content content = scene::Content::Load(contentPath);
  if (options.makeAdService) {
    engine_->SetAdService(options.makeAdService(*engine_, content));
  } else {
    auto ads = std::make_unique<engine::ScriptedAdService>(*engine_);
    scriptedAds_ = ads.get();
    engine_->SetAdService(std::move(ads));
  }
  // The scenes must be registered before number 0 can be loaded, and the content and the ad
  // service are ready by then.
  scene::RegisterScenes(*engine_, content, {options.developerTools});
  engine_->LoadSceneNow(0);
  // Comes last because sync's callbacks need the engine and a scene. Until here sync_ is null,
  // which is why Queue, QueueFor and ReplaceRecords test it.
  StartSync(options);
}

// Gives the sync client its view of the game as a set of callbacks. The client gets the transport
// as a plain pointer, null when there is none, and the store by reference, so both members must
// outlive sync_; their order in the class sees to that.
void GameHost::StartSync(HostOptions& options) {
  syncWaits_ = options.syncWaits;
  syncServer_ = options.syncServer;
  syncStore_ = options.makeSyncStore ? options.makeSyncStore() : nullptr;
  if (!syncStore_) syncStore_ = std::make_unique<sync::MemoryStateStore>();
  syncTransport_ = options.makeSyncTransport ? options.makeSyncTransport() : nullptr;
  sync::SyncClient::Game game;
  game.exportText = [this] { return ExportSaveText(); };
  game.adopt = [this](const std::string& text, bool keepLive) {
    RequireScene();
    // Checked before anything is let go of: a text the game refuses changes nothing.
    const auto decoded = services::SaveText::Decode(text);
    if (beforeSyncReplaces_) beforeSyncReplaces_();
    // An empty reason makes ReplaceRecords skip the restore point, so keepLive decides whether the
    // replaced game can be brought back.
    ReplaceRecords(decoded.records, keepLive ? "sync" : "");
  };
  // Writes a received save as a restore point and leaves the running game as it is.
  game.keepAside = [this](const std::string& text) {
    if (stateDir_.empty()) throw HostError("this game keeps no restore points: it has no state folder");
    const std::string name = services::RestorePoints(stateDir_).Write(engine_->clock().UtcNow(), "sync",
                                                                      services::SaveText::Decode(text).records);
    engine_->log().Write("Restore point " + name + " kept");
  };
  game.now = [this] {
    // Whole seconds since the epoch by the engine's clock, so under a fake clock sync sees the
    // game's time and not the wall's.
    return std::chrono::duration_cast<std::chrono::seconds>(engine_->clock().UtcNow().time_since_epoch()).count();
  };
  game.log = [this](const std::string& line) { engine_->log().Write(line); };
  game.notice = [this](const std::string& text) {
    if (onSyncNotice_) onSyncNotice_(text);
  };
  sync_ = std::make_unique<sync::SyncClient>(syncTransport_.get(), *syncStore_, std::move(game), options.syncDevice);
  sync_->Start();
}

// Tests `done` before anything else, so a condition that already holds gives true even with no
// transport or no time left. Without a transport that can wait it gives false at once. The limit
// runs on the steady clock, which a fake game clock does not move.
bool GameHost::WaitForSync(const std::function<bool()>& done, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (!syncTransport_ || !syncTransport_->CanWait()) return false;
    const auto left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    // Waits in slices of at most a quarter second, so `done` is tested again in between: with 0.6
    // s left and no answer the slices are about 0.25, 0.25 and 0.1.
    syncTransport_->Wait(std::min(left, 0.25));
    syncTransport_->Poll();
  }
  return true;
}

GameHost::~GameHost() {
  try {
    Quit();
  } catch (...) {
    // Closing must not throw out of a destructor; the hooks are guarded anyway.
  }
}

LONGHAUL_SIZE_OPTIMISED_END

engine::Scene* GameHost::scene() { return engine_->scene(); }

engine::Scene& GameHost::RequireScene() const {
  if (finished_) throw HostError("the game has quit");
  engine::Scene* scene = engine_->scene();
  if (!scene) throw HostError("the scene could not be loaded; see the log");
  return *scene;
}

void GameHost::Frame(float dt) {
  RequireScene();
  // Moves before the engine runs, so the code in this frame already sees the time after dt.
  if (fakeClock_) fakeClock_->AdvanceSeconds(static_cast<double>(dt));
  engine_->Frame(dt);
  // A reload at the end of the frame may have failed and left no scene behind.
  RequireScene();
  Autosave(dt);
  sync_->Played(static_cast<double>(dt));
  sync_->Update(static_cast<double>(dt));
}

void GameHost::Autosave(float dt) {
  // In the background the pause has saved already, and nothing changes until the game is back.
  if (!autosave_ || paused_) return;
  // Adds up frame time, not wall time: with an interval of 30 and frames of 0.5 s the 60th frame
  // saves. The interval is read anew each frame, so a changed setting counts from the next one.
  autosaveClock_ += dt;
  if (autosaveClock_ < static_cast<float>(settings_.get().autosaveSeconds)) return;
  // Reset before the save is tried, so a save that fails is tried again after a full interval and
  // not in the very next frame.
  autosaveClock_ = 0;
  bool saved = false;
  try {
    saved = SaveNow();
  } catch (const std::exception& e) {
    engine_->log().Write(std::string("The save failed: ") + e.what());
  }
  engine_->log().Write(std::string(saved ? "Saved the game" : "Could not save the game") + " (autosave)");
  if (onAutosave_) onAutosave_(saved);
}

engine::GameObject& GameHost::Resolve(std::string_view address) const {
  return engine::Resolve(RequireScene(), address);
}

// Refuses once the queue holds the maximum: the 10,000th input still goes in, the next one throws.
void GameHost::RequireRoomForInput() const {
  if (engine_->QueuedInputs() >= kMaxQueuedInputs)
    throw HostError("too many inputs wait for the next frame (" + std::to_string(kMaxQueuedInputs) +
                    "); run a frame first");
}

// The room check comes first, so a refused input does not mark the game as changed. The closure
// keeps its own copy of the address, since the caller's string may be gone when the frame runs it.
void GameHost::Queue(const std::string& address, std::function<void(engine::GameObject&)> act) {
  RequireRoomForInput();
  // A player's input changes the game as far as sync is concerned, whatever it does.
  if (sync_) sync_->MarkChanged();
  engine_->QueueInput([this, address, act = std::move(act)] {
    engine::Scene* scene = engine_->scene();
    // The scene may have gone between the queueing and the delivery; the input is then dropped
    // without a log line.
    if (!scene) return;
    try {
      act(engine::Resolve(*scene, address));
    } catch (const engine::AddressError& e) {
      engine_->log().Write("Input for " + address + " was dropped: " + e.what());
    }
  });
}

void GameHost::Click(const std::string& address) {
  // Called only for its throw; the object found is not kept, because Queue looks it up again at
  // delivery.
  Resolve(address);
  Queue(address, [this](engine::GameObject& o) { engine_->Click(o); });
}

void GameHost::Toggle(const std::string& address, bool value) {
  Resolve(address);
  Queue(address, [this, value](engine::GameObject& o) { engine_->SetToggle(o, value); });
}

void GameHost::Slider(const std::string& address, float value) {
  Resolve(address);
  Queue(address, [this, value](engine::GameObject& o) { engine_->SetSlider(o, value); });
}

template <class Control, class Act>
void GameHost::QueueFor(Control& control, Act act) {
  // No address is resolved on this path, so the check for a quit game or an absent scene has to be
  // made here.
  RequireScene();
  RequireRoomForInput();
  if (sync_) sync_->MarkChanged();
  engine_->QueueInput(control, std::move(act));
}

void GameHost::Click(engine::Button& button) {
  QueueFor(button, [this](engine::GameObject& o) { engine_->Click(o); });
}

void GameHost::Toggle(engine::Toggle& toggle, bool value) {
  QueueFor(toggle, [this, value](engine::GameObject& o) { engine_->SetToggle(o, value); });
}

void GameHost::Slider(engine::Slider& slider, float value) {
  QueueFor(slider, [this, value](engine::GameObject& o) { engine_->SetSlider(o, value); });
}

int GameHost::TakePointer(std::optional<int> pointer) {
  if (pointer) {
    // A finger that goes down again without an up first lifts from where it was.
    if (held_.count(*pointer)) PointerUp("", *pointer);
    return *pointer;
  }
  if (held_.size() >= kMaxHeldPointers)
    throw HostError("already " + std::to_string(kMaxHeldPointers) + " pointers are down; release one first");
  while (held_.count(nextPointer_)) ++nextPointer_;
  // The counter only goes up, past ids a front chose itself: at 1 with pointer 1 held it gives 2
  // and stands at 3. An id handed out here is not handed out a second time.
  return nextPointer_++;
}

int GameHost::PointerDown(const std::string& address, std::optional<int> pointer) {
  // Keeps the object's own path rather than the address as typed, since PointerUp compares against
  // Path().
  const std::string path = Resolve(address).Path();
  const int id = TakePointer(pointer);
  Queue(path, [this, id](engine::GameObject& o) { engine_->PointerDown(o, id); });
  // Recorded only after the input is queued, so a refused down leaves no pointer held.
  held_[id] = HeldPointer{path, nullptr, {}};
  return id;
}

int GameHost::PointerDown(const engine::GameObject& object, std::optional<int> pointer) {
  RequireScene();
  RequireRoomForInput();
  if (sync_) sync_->MarkChanged();
  const int id = TakePointer(pointer);
  engine_->QueueInput(object, [this, id](engine::GameObject& o) { engine_->PointerDown(o, id); });
  // The token tells whether the object still lives; without it, a new object at the same place in
  // memory would pass for the old one in PointerUp.
  held_[id] = HeldPointer{{}, &object, object.aliveToken()};
  return id;
}

int GameHost::PointerUp(const std::string& address, std::optional<int> pointer) {
  int id = 0;
  if (pointer) {
    if (!held_.count(*pointer)) throw HostError("pointer " + std::to_string(*pointer) + " is not down");
    id = *pointer;
  } else {
    const engine::GameObject& target = Resolve(address);
    const std::string path = target.Path();
    // The map is ordered by id, so with pointers 1 and 3 on the same object an up without an id
    // releases 1 first.
    auto it = held_.begin();
    auto holds = [&](const HeldPointer& h) { return h.object ? h.object == &target && !h.alive.expired() : h.path == path; };
    while (it != held_.end() && !holds(it->second)) ++it;
    if (it == held_.end()) throw HostError("no pointer is down on " + path);
    id = it->first;
  }
  // Checked before held_ is touched: a refused up leaves the pointer down, and the front can
  // release it after a frame.
  if (engine_->QueuedInputs() >= kMaxQueuedInputs)
    throw HostError("too many inputs wait for the next frame; run a frame first");
  // The up goes to the object where the pointer went down, which the engine remembers.
  engine_->QueueInput([this, id] { engine_->PointerUp(id); });
  held_.erase(id);
  return id;
}

// Pausing, saving and replacing the game: now and then, not every frame.
LONGHAUL_SIZE_OPTIMISED_BEGIN

void GameHost::Pause(bool paused) {
  RequireScene();
  // From here until the game is back, Autosave does nothing and its clock stands still.
  paused_ = paused;
  engine_->SendApplicationPause(paused);
  // Leaving: push what the pause saved. Back: the other device may have moved on meanwhile.
  if (paused) {
    sync_->WentToBackground();
  } else {
    sync_->Start();
  }
}

void GameHost::Focus(bool focused) {
  RequireScene();
  engine_->SendApplicationFocus(focused);
}

void GameHost::Quit() {
  if (finished_) return;
  // The last push, best effort within a second, while the game can still be exported.
  if (sync_ && engine_->scene()) {
    sync_->Closing();
    WaitForSync([this] { return !sync_->busy(); }, 1.0);
  }
  // Set before the quit hooks run, so a call to Quit from inside them returns at once. The last
  // push has to come earlier, as ExportSaveText throws from here on.
  finished_ = true;
  held_.clear();
  engine_->SendApplicationQuit();
  engine_->Shutdown();
}

void GameHost::Reload() {
  // Asks only whether the game has quit, not for a scene, so a load that failed can be tried
  // again.
  if (finished_) throw HostError("the game has quit");
  // The held pointers belong to objects of the scene that is about to go.
  held_.clear();
  engine_->LoadSceneNow(0);
}

// Answers false instead of throwing when there is no game to save, so Autosave can report it like
// any other failed save.
bool GameHost::SaveNow() {
  if (finished_ || !engine_->scene()) return false;
  services::GameDataLoader* loader = services::GameDataLoader::instance;
  if (!loader) return false;
  return loader->StampAndSave();
}

std::string GameHost::ExportSaveText() {
  RequireScene();
  // The time is set before the live records are gathered, so the text is made as of this moment.
  core::Utils::SetDateTime(engine_->clock().UtcNow());
  return services::SaveText::Encode(services::SaveText::FilesOf(services::RestorePoints::LiveRecords()));
}

void GameHost::ImportSaveText(std::string_view text) {
  RequireScene();
  ReplaceRecords(services::SaveText::DecodeForImport(text).records, "import");
}

std::vector<services::RestorePoints::Point> GameHost::RestorePoints() const {
  if (stateDir_.empty()) throw HostError("this game keeps no restore points: it has no state folder");
  return services::RestorePoints(stateDir_).List();
}

void GameHost::Restore(std::string_view name) {
  RequireScene();
  if (stateDir_.empty()) throw HostError("this game keeps no restore points: it has no state folder");
  // Reading and replacing share one try, so a RestorePointError from either reaches the front as a
  // HostError.
  try {
    ReplaceRecords(services::RestorePoints(stateDir_).Read(name), "restore");
  } catch (const services::RestorePointError& e) {
    throw HostError(e.what());
  }
}

// Pairs records with storage slots by index, so the list must have an entry for each slot, in the
// slots' order; neither is checked here. The restore point comes first: if keeping it throws, the
// live records are still untouched.
void GameHost::ReplaceRecords(const std::vector<std::shared_ptr<model::Record>>& records, std::string_view reason) {
  if (!reason.empty()) services::RestorePoints::KeepBeforeOperation(*engine_, reason);
  const auto& slots = services::StorageService::Slots();
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i].set(records[i]);
  held_.clear();
  // Loads only after all slots are set, because the new scene starts from what they hold.
  engine_->LoadSceneNow(0);
  if (sync_) sync_->MarkChanged();
}

LONGHAUL_SIZE_OPTIMISED_END

std::vector<std::string> GameHost::TakeLog() { return engine_->log().TakeNew(); }

}  // namespace longhaul::host
