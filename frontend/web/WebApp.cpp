#include "frontend/web/WebApp.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "frontend/shell/AmountTooltip.h"
#include "frontend/shell/FuelWarning.h"
#include "frontend/shell/SaveTransfer.h"
#include "frontend/view/Palette.h"
#include "engine/VisualKeys.h"
#include "frontend/view/WidgetArt.h"
#include "game/core/Notation.h"
#include "game/core/StorageService.h"
#include "game/core/Utils.h"
#include "game/persistence/SaveText.h"
#include "host/GameHost.h"

namespace longhaul::frontend::web {

namespace {

namespace fs = std::filesystem;

constexpr float kMaxFrameSeconds = 1.0f / 3.0f;  // a stall never teleports the car
constexpr float kLightPeriod = 0.1f;             // 10 frames a second while the page has no focus
// The pointer id of the mouse; fingers and pens are 1 and up.
constexpr long long kMousePointer = 0;

std::string StyleCaption(core::NotationStyle style) {
  switch (style) {
    case core::NotationStyle::Letters: return "Letters";
    case core::NotationStyle::Scientific: return "Scientific";
    case core::NotationStyle::Engineering: return "Engineering";
  }
  return "Letters";
}

std::string Sentence(std::string reason) {
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return reason;
}

std::string NothingChanged(std::string reason) {
  reason = Sentence(std::move(reason));
  if (!reason.empty() && reason.back() != '.') reason += '.';
  return reason + " Nothing was changed.";
}

// "2026-12-18 08:15:20Z" in the player's own time, to the minute.
std::string LocalTime(const std::string& utc) {
  std::tm t{};
  if (std::sscanf(utc.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec) != 6)
    return utc;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  const std::time_t when = timegm(&t);
  std::tm local{};
  if (when == static_cast<std::time_t>(-1) || !localtime_r(&when, &local)) return utc;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What a folder holds, as far as a save changes it: every file's name, node, size and time. A
// save renames new files into place, so each one written shows as a new node.
std::string Signature(const std::string& folder) {
  std::string out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out += it->path().string();
    out += ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ';';
  }
  return out;
}

}  // namespace

WebApp::WebApp(Page& page, WebOptions options) : page_(page), options_(std::move(options)) {}

WebApp::~WebApp() = default;

void WebApp::Log(const std::string& line) {
  if (host_) host_->engine().log().Write(line);
  else page_.Log(line);
}

bool WebApp::Start() {
  std::vector<std::string> settingsLog;
  const Settings settings = SettingsFile::Load(options_.settingsPath, settingsLog);
  for (const std::string& line : settingsLog) page_.Log(line);
  std::error_code ec;
  fs::create_directories(options_.dataDir, ec);
  fs::create_directories(options_.stateDir, ec);
  try {
    host::HostOptions host;
    host.dataDir = options_.dataDir;
    host.stateDir = options_.stateDir;
    host.contentPath = options_.contentPath;
    host.fakeClock = false;
    host.autosave = true;
    host.makeAdService = [this](engine::Engine& engine) {
      auto service = std::make_unique<HouseAdService>(engine, HouseAdService::IntervalFrom(options_.contentPath));
      houseAds_ = service.get();
      return service;
    };
    host_ = std::make_unique<host::GameHost>(std::move(host));
  } catch (const std::exception& e) {
    page_.Log(std::string("longhaul: cannot start: ") + e.what());
    return false;
  }
  // The player's choices, over the defaults a new host starts from; the file and the sound
  // follow every change from here on, whoever makes it.
  host_->settings().Replace(settings);
  host_->settings().Subscribe([this](const Settings& now) {
    synth_.SetMuted(now.muted);
    SaveSettings();
  });
  host_->OnAutosave([this](bool saved) {
    Notice(saved ? "Saved" : "Could not save", !saved);
    CheckStorage();
  });
  engine::Log& log = host_->engine().log();
  for (const std::string& line : log.lines()) page_.Log(line);
  log.AddSink([this](const std::string& line) { page_.Log(line); });

  painter_ = std::make_unique<CanvasPainter>(
      [this](std::string_view text, bool bold, float size) { return page_.MeasureText(text, bold, size); },
      [this](int w, int h, std::span<const std::uint32_t> rgba) { return page_.MakeImage(w, h, rgba); });
  synth_.SetMuted(settings.muted);
  router_ = std::make_unique<InputRouter>(*host_, effects_, [this](const std::string& line) { Log(line); });
  view_.settingsRows = [this](ArtContext& ctx, const engine::GameObject&, Box box) {
    Chrome::SettingsRows(ctx, view_, box, model_);
  };
  view_.debugRows = [this](ArtContext& ctx, const engine::GameObject&, Box box) { Chrome::DebugReadout(ctx, box, model_); };
  model_.selectTab = [this](Tab tab) { SelectTab(tab); };
  core::PlayerSettingsStore& store = host_->settings();
  model_.toggleMute = [&store] { store.Change([](Settings& s) { s.muted = !s.muted; }); };
  model_.toggleFullscreen = [this] { page_.SetFullscreen(!fullscreen_); };
  model_.nextAutosave = [&store] { store.Change([](Settings& s) { s.autosaveSeconds = s.NextAutosaveChoice(); }); };
  model_.closeAd = [this] {
    if (houseAds_) houseAds_->Close();
  };
  model_.clickAd = [this] {
    if (houseAds_) houseAds_->Click();
  };
  model_.nextNotation = [&store] { store.Change([](Settings& s) { s.notation = s.NextNotation(); }); };
  model_.toggleAskBeforePrestige = [&store] { store.Change([](Settings& s) { s.askBeforePrestige = !s.askBeforePrestige; }); };
  model_.toggleAskBeforeLeap = [&store] { store.Change([](Settings& s) { s.askBeforeLeap = !s.askBeforeLeap; }); };
  model_.copySave = [this] { CopySave(); };
  model_.pasteSave = [this] { page_.AskForPaste(); };
  model_.downloadSave = [this] { DownloadSave(); };
  model_.openSaveFile = [this] { page_.AskForFile(); };
  model_.openRestorePoints = [this] { OpenRestorePoints(); };
  model_.hasRestorePoints = true;
  model_.dataFolder = "this browser";
  // What the start found is what the browser holds from now on.
  saveSignature_ = Signature(options_.dataDir);
  stateSignature_ = Signature(options_.stateDir);
  fpsStart_ = NowMs();
  return true;
}

void WebApp::Frame(float dt, double catchUpBudgetMs, float pixelScale) {
  if (!host_) return;
  pixelScale_ = pixelScale;
  if (catchUpLeft_ > 0) {
    // The hidden time, a step at a time, for as long as this frame may take.
    const double until = NowMs() + std::max(1.0, catchUpBudgetMs);
    do {
      Update(kCatchUpStep, true);
      --catchUpLeft_;
    } while (catchUpLeft_ > 0 && NowMs() < until && !host_->finished());
    if (catchUpLeft_ <= 0) {
      catchUpLeft_ = catchUpTotal_ = 0;
      try {
        host_->Pause(false);
      } catch (const std::exception& e) {
        Log(std::string("Coming back did not run: ") + e.what());
      }
    }
    CheckStorage();
    Draw();
    return;
  }
  dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);
  if (!focused_) {
    // Light running without the focus, as the desktop does: ten frames a second.
    lightClock_ += dt;
    if (lightClock_ >= kLightPeriod) {
      Update(lightClock_, false);
      lightClock_ = 0;
    }
  } else {
    Update(dt, false);
  }
  CheckStorage();
  Draw();
  ++fpsFrames_;
  const double now = NowMs();
  if (now - fpsStart_ >= 500) {
    fps_ = static_cast<float>(fpsFrames_ * 1000.0 / (now - fpsStart_));
    fpsFrames_ = 0;
    fpsStart_ = now;
  }
}

void WebApp::Update(float dt, bool catchingUp) {
  const double start = NowMs();
  tooltip_.Advance(dt);
  if (host_->finished() || !host_->scene()) return;
  try {
    host_->Frame(dt);
  } catch (const std::exception& e) {
    Log(std::string("The frame did not run: ") + e.what());
  }
  clock_ += static_cast<double>(dt);
  if (engine::Scene* scene = host_->scene(); scene && !host_->finished()) {
    effects_.Update(*scene, dt);
    view_.Advance(*scene, dt);
  }
  const std::vector<Cue> cues = effects_.TakeCues();
  if (!catchingUp) {
    for (Cue cue : cues) synth_.Play(cue);
    synth_.SetHum(effects_.engineHumOn(), effects_.roadSpeed() / 1.5f);
  }
  if (houseAds_) houseAds_->Tick(dt);
  model_.noticeAge += dt;
  const float ms = static_cast<float>(NowMs() - start);
  if (!catchingUp) updateMs_ += (ms - updateMs_) * 0.1f;
}

void WebApp::Draw() {
  const double start = NowMs();
  model_.tab = tab_;
  const Settings& settings = host_->settings().get();
  model_.muted = settings.muted;
  model_.fullscreen = fullscreen_;
  model_.autosaveSeconds = settings.autosaveSeconds;
  model_.notation = StyleCaption(settings.notation);
  model_.askBeforePrestige = settings.askBeforePrestige;
  model_.askBeforeLeap = settings.askBeforeLeap;
  model_.updateMs = updateMs_;
  model_.drawMs = drawMs_;
  model_.fps = fps_;
  model_.adShowing = houseAds_ && houseAds_->showing();
  model_.adSecondsLeft = houseAds_ ? houseAds_->secondsLeft() : 0;
  model_.adCreative = houseAds_ ? houseAds_->creative() : 0;

  painter_->BeginFrame(pixelScale_);
  view_.BeginFrame();
  router_->Hover(mouse_, view_);
  const bool hand = router_->interaction().overControl;
  if (hand != handCursor_) {
    handCursor_ = hand;
    page_.SetHandCursor(hand);
  }
  ArtContext ctx{*painter_, images_, effects_, router_->interaction(), clock_,
                 tab_ == Tab::Space ? palette::kSpaceTop : palette::kSkyHorizon};
  engine::Scene* scene = host_->finished() ? nullptr : host_->scene();
  FuelWarning::Read(ctx);
  std::map<const engine::GameObject*, std::string> adWaits;
  if (scene && houseAds_) {
    adWaits = houseAds_->WaitCaptions(*scene);
    ctx.captions = &adWaits;
  }
  if (scene) {
    view_.DrawCanvas(ctx, *scene, tab_);
    Chrome::TabBar(ctx, view_, *scene, model_);
    ctx.surface = palette::kSkyHorizon;
    view_.DrawOverlay(ctx, *scene);
    SaveCards::Draw(ctx, view_, cards_);
    Chrome::HouseAd(ctx, view_, model_);
  } else {
    painter_->FillRect({0, 0, kCanvasWidth, kCanvasHeight}, palette::kSpaceTop);
    WidgetArt::Caption(ctx, "The game could not load its scene.\nThe browser's console says why.",
                       {160, 400, 1600, 280}, 56, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  }
  Chrome::Notice(ctx, model_);
  if (scene) DrawTooltip(ctx);
  if (catchUpTotal_ > 0) {
    // Over everything, and taking every pointer: the game is running the time away.
    view_.AddBlocker({0, 0, kCanvasWidth, kCanvasHeight}, true);
    painter_->FillRect({0, 0, kCanvasWidth, kCanvasHeight}, Rgba{0x0E, 0x12, 0x20, 0xB0});
    WidgetArt::Caption(ctx, "Catching up on the time away", {360, 420, 1200, 90}, 52, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
    const Box bar{560, 540, 800, 36};
    painter_->FillRoundedRect(bar, 18, Rgba{0xFF, 0xFF, 0xFF, 0x40});
    painter_->FillRoundedRect({bar.x, bar.y, std::max(36.0f, bar.w * catchUpProgress()), bar.h}, 18, palette::kGo);
  }
  page_.Replay(painter_->commands(), painter_->text());
  const float ms = static_cast<float>(NowMs() - start);
  drawMs_ += (ms - drawMs_) * 0.1f;
}

float WebApp::catchUpProgress() const {
  if (catchUpTotal_ <= 0) return 1;
  return static_cast<float>(catchUpTotal_ - catchUpLeft_) / static_cast<float>(catchUpTotal_);
}

void WebApp::DrawTooltip(ArtContext& ctx) {
  const std::optional<Point> at = tooltip_.At();
  if (!at) return;
  const HitTarget* hit = view_.HitAt(*at);
  if (!hit || hit->blocker || !hit->object) return;
  const auto* text = hit->object->GetComponent<engine::Text>();
  if (!text) return;
  if (text->text != tooltipText_ || text->text.amount() != tooltipAmount_) {
    tooltipText_ = text->text;
    tooltipAmount_ = text->text.amount();
    tooltipLines_ = AmountTooltip::LinesFor(tooltipText_, tooltipAmount_);
  }
  if (tooltipLines_.empty()) return;
  Chrome::Tooltip(ctx, *at, tooltipLines_);
  // The finger that asked for the full value was reading, not tapping.
  if (const auto finger = tooltip_.LongPressFinger()) router_->CancelTap(*finger);
}

void WebApp::Pointer(PointerPhase phase, long long id, bool finger, Point at) {
  if (!host_ || catchUpTotal_ > 0) return;
  try {
    const long long pointer = finger ? id : kMousePointer;
    if (!finger) {
      mouse_ = at;
      tooltip_.MouseAt(mouse_);
    }
    switch (phase) {
      case PointerPhase::Down:
        if (finger) tooltip_.FingerDown(pointer, at);
        else mouseDown_ = true;
        router_->PointerDown(pointer, at, view_);
        break;
      case PointerPhase::Move:
        if (finger) tooltip_.FingerMove(pointer, at);
        if (finger || mouseDown_) router_->PointerMove(pointer, at, view_);
        break;
      case PointerPhase::Up:
      case PointerPhase::Cancel:
        if (finger) tooltip_.FingerUp(pointer);
        else mouseDown_ = false;
        // A cancelled pointer lets go where nothing is, so it taps nothing.
        router_->PointerUp(pointer, phase == PointerPhase::Up ? at : Point{-1e6f, -1e6f}, view_);
        break;
    }
  } catch (const std::exception& e) {
    Log(std::string("Pointer not handled: ") + e.what());
  }
}

void WebApp::MouseLeft() {
  mouse_.reset();
  tooltip_.MouseAt(mouse_);
}

void WebApp::KeyEvent(Key key, bool down, bool repeat) {
  if (!host_ || catchUpTotal_ > 0) return;
  try {
    if (key == Key::GasPedal || key == Key::BrakePedal) {
      if (!repeat) router_->HoldKey(key == Key::GasPedal ? visual::kGasPedal : visual::kBrakePedal, down, view_);
      return;
    }
    if (!down || repeat) return;
    switch (key) {
      case Key::Tab1: SelectTab(Tab::Road); break;
      case Key::Tab2: SelectTab(Tab::Space); break;
      case Key::Tab3: SelectTab(Tab::Clicker); break;
      case Key::Garage:
        SelectTab(Tab::Road);
        router_->Press(visual::kGarageToggle);
        break;
      case Key::Escape:
        if (houseAds_ && houseAds_->showing()) houseAds_->Close();
        else if (cards_.card != SaveCardsModel::Card::None && cards_.cancel) {
          // A copy: cancelling replaces the cards, and with them the function that is running.
          const std::function<void()> cancel = cards_.cancel;
          cancel();
        } else {
          router_->PressTopmostClose(view_);
        }
        break;
      case Key::Mute: model_.toggleMute(); break;
      case Key::Debug: router_->Press(visual::kDebugSwitch); break;
      case Key::Save: SaveNow("Ctrl+S"); break;
      case Key::Fullscreen: page_.SetFullscreen(!fullscreen_); break;
      default: break;
    }
  } catch (const std::exception& e) {
    Log(std::string("Key not handled: ") + e.what());
  }
}

void WebApp::Visibility(bool visible, double hiddenSeconds) {
  if (!host_ || visible == !hidden_) return;
  try {
    if (!visible) {
      hidden_ = true;
      router_->ReleaseAll();
      // The pause saves; the storage takes it before the page can be gone.
      host_->Pause(true);
      CheckStorage();
      return;
    }
    hidden_ = false;
    const double missed = std::clamp(hiddenSeconds, 0.0, kMaxCatchUpSeconds);
    // A stretch of whole tenths is that many steps, whatever the rounding of the division. A
    // page hidden again before it caught up adds the new stretch to what is left.
    const long long steps = static_cast<long long>(std::floor(missed * kCatchUpStepsPerSecond + 1e-6));
    const long long most = static_cast<long long>(kMaxCatchUpSeconds * kCatchUpStepsPerSecond);
    catchUpLeft_ = std::min(most, catchUpLeft_ + steps);
    catchUpTotal_ = catchUpLeft_;
    if (hiddenSeconds > kMaxCatchUpSeconds)
      Log("The page was hidden for " + std::to_string(static_cast<long long>(hiddenSeconds)) +
          " s; the first " + std::to_string(static_cast<long long>(kMaxCatchUpSeconds)) + " s are run again");
    // Nothing to run: back at once, as a desktop restored within a tenth of a second is.
    if (catchUpLeft_ == 0) host_->Pause(false);
  } catch (const std::exception& e) {
    Log(std::string("The page's visibility change did not run: ") + e.what());
  }
}

void WebApp::Focus(bool focused) {
  if (!host_ || focused == focused_) return;
  focused_ = focused;
  try {
    if (!focused) {
      // A key held as the focus goes never reports its release.
      router_->ReleaseAll();
      mouseDown_ = false;
    }
    host_->Focus(focused);
    CheckStorage();
  } catch (const std::exception& e) {
    Log(std::string("The focus change did not run: ") + e.what());
  }
}

void WebApp::Close() {
  if (!host_) return;
  router_->ReleaseAll();
  try {
    host_->Quit();
  } catch (const std::exception& e) {
    Log(std::string("Closing the game failed: ") + e.what());
  }
  CheckStorage();
}

const float* WebApp::RenderSound(int frames) {
  frames = std::clamp(frames, 0, 48000);
  sound_.resize(static_cast<std::size_t>(frames));
  synth_.Render(sound_.data(), frames);
  return sound_.data();
}

double WebApp::RoadDistance() const {
  return services::StorageService::Money()->Distance();
}

double WebApp::GameTime() { return host_ ? host_->engine().time().time : 0; }

std::optional<Box> WebApp::BoxOf(const std::string& nameOrPath) {
  if (!host_ || !host_->scene()) return std::nullopt;
  if (const HitTarget* hit = view_.Named(nameOrPath)) return hit->box;
  try {
    return view_.DrawnBox(&host_->Resolve(nameOrPath));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void WebApp::SelectTab(Tab tab) {
  if (tab == tab_) return;
  tab_ = tab;
  // Pointers held on the old canvas are lifted: the player can no longer see what they hold.
  router_->ReleaseAll();
  Log(std::string("Tab: ") + (tab == Tab::Road ? "road" : tab == Tab::Space ? "space" : "clicker"));
}

void WebApp::Notice(std::string text, bool error) {
  model_.notice = std::move(text);
  model_.noticeIsError = error;
  model_.noticeAge = 0;
}

void WebApp::StorageFailed(const std::string& why) {
  Log("The browser did not keep the save: " + why);
  Notice("Could not save", true);
}

bool WebApp::SaveNow(const char* why) {
  bool saved = false;
  try {
    saved = host_->SaveNow();
  } catch (const std::exception& e) {
    Log(std::string("The save failed: ") + e.what());
  }
  Log(std::string(saved ? "Saved the game" : "Could not save the game") + " (" + why + ")");
  Notice(saved ? "Saved" : "Could not save", !saved);
  CheckStorage();
  return saved;
}

void WebApp::CheckStorage() {
  std::string save = Signature(options_.dataDir);
  if (save != saveSignature_) {
    saveSignature_ = std::move(save);
    double stamp = 0;
    try {
      const engine::UtcTime left = core::Utils::GetDateTime(engine::UtcTime{});
      stamp = std::chrono::duration<double, std::milli>(left.time_since_epoch()).count();
    } catch (const std::exception&) {
      // A stamp the game cannot read counts as the oldest.
    }
    page_.StoreSave(stamp);
    // A save may come with a restore point (before a reset, a prestige, a paste).
    stateCheckClock_ = 1;
  }
  if (stateCheckClock_ > 0) {
    stateCheckClock_ = 0;
    std::string state = Signature(options_.stateDir);
    if (state != stateSignature_) {
      stateSignature_ = std::move(state);
      page_.StoreRestorePoints();
    }
  }
}

void WebApp::SaveSettings() {
  std::error_code ec;
  fs::create_directories(fs::path(options_.settingsPath).parent_path(), ec);
  std::string error;
  if (!SettingsFile::Save(options_.settingsPath, host_->settings().get(), error)) Log("Settings were not saved: " + error);
  else page_.StoreSettings();
}

void WebApp::BeforeReplacingScene() {
  router_->ReleaseAll();
  cards_ = {};
}

void WebApp::Refuse(std::string title, std::string reason) {
  cards_ = {};
  cards_.card = SaveCardsModel::Card::Refused;
  cards_.title = std::move(title);
  cards_.message = std::move(reason);
  cards_.cancel = [this] { cards_ = {}; };
}

void WebApp::CopySave() {
  try {
    page_.CopyText(host_->ExportSaveText());
    Log("Copied the save");
    Notice("Save copied", false);
  } catch (const std::exception& e) {
    Log(std::string("The save could not be copied: ") + e.what());
    Notice("Could not copy the save", true);
  }
}

void WebApp::DownloadSave() {
  try {
    const std::string text = host_->ExportSaveText();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "longhaul-save-%Y%m%d-%H%M%S.txt", &local);
    page_.Download(name, text);
    Log(std::string("Offered the save as ") + name);
    Notice(std::string("Save offered as ") + name, false);
    model_.noticeSeconds = 4.5f;
  } catch (const std::exception& e) {
    Log(std::string("The save could not be offered as a file: ") + e.what());
    Notice("Could not offer the save as a file", true);
  }
}

void WebApp::Pasted(std::string text) {
  if (!host_ || !host_->scene() || host_->finished()) return;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    Refuse("Nothing to paste",
           "The clipboard holds no text. Copy a save first (one line that starts with LH1:), or drop its .txt file on the page.");
    return;
  }
  AskToReplaceWith(std::move(text));
}

void WebApp::Opened(std::string text) {
  if (!host_ || !host_->scene() || host_->finished()) return;
  Log("A file was given to the page");
  AskToReplaceWith(std::move(text));
}

void WebApp::AskToReplaceWith(std::string text) {
  SaveTransfer::Preview found;
  try {
    found = SaveTransfer::Inspect(text);
  } catch (const services::SaveTextError& e) {
    Log(std::string("The text is not a save: ") + e.what());
    Refuse("This is not a save the game can read", NothingChanged(e.what()));
    return;
  }
  pastedText_ = std::move(text);
  cards_ = {};
  cards_.card = SaveCardsModel::Card::Question;
  cards_.title = "Replace your game with this save?";
  cards_.facts = {{"Money", found.money},
                  {"Road distance", found.roadDistance},
                  {"Ship distance", found.shipDistance},
                  {"Clicker level", found.clickerLevel}};
  cards_.message = "Your game as it is now is kept as a restore point first.";
  cards_.confirmCaption = "Replace game";
  cards_.confirm = [this] { ApplyPaste(); };
  cards_.cancel = [this] {
    cards_ = {};
    pastedText_.clear();
  };
}

void WebApp::ApplyPaste() {
  const std::string text = std::move(pastedText_);
  pastedText_.clear();
  BeforeReplacingScene();
  try {
    host_->ImportSaveText(text);
    Log("Replaced the game with a pasted save");
    Notice("Save pasted", false);
  } catch (const services::SaveTextError& e) {
    Refuse("This is not a save the game can read", NothingChanged(e.what()));
  } catch (const std::exception& e) {
    Log(std::string("The pasted save was not loaded: ") + e.what());
    Notice("Could not load the pasted save", true);
  }
  CheckStorage();
}

void WebApp::OpenRestorePoints() {
  cards_ = {};
  cards_.card = SaveCardsModel::Card::RestoreList;
  cards_.cancel = [this] { cards_ = {}; };
  try {
    for (const auto& point : host_->RestorePoints()) {
      SaveCardsModel::Point row;
      row.time = LocalTime(point.time);
      row.reason = Sentence(point.reason);
      row.money = SaveTransfer::Money(point.money);
      row.distance = SaveTransfer::RoadDistance(point.distance);
      row.readable = point.readable;
      row.choose = [this, name = point.name, row] { AskRestore(name, row); };
      cards_.points.push_back(std::move(row));
    }
  } catch (const std::exception& e) {
    cards_.points.clear();
    cards_.listError = e.what();
  }
}

void WebApp::AskRestore(const std::string& name, const SaveCardsModel::Point& shown) {
  // The list that drew this row is replaced here, with the lambda that called: copy first.
  const std::string pointName = name;
  const SaveCardsModel::Point row = shown;
  cards_ = {};
  cards_.card = SaveCardsModel::Card::Question;
  cards_.title = "Bring back this restore point?";
  cards_.facts = {{"Kept at", row.time}, {"Before", row.reason}, {"Money", row.money}, {"Road distance", row.distance}};
  cards_.message = "Your game as it is now is kept as a restore point first.";
  cards_.confirmCaption = "Restore";
  cards_.confirm = [this, pointName, when = row.time] { ApplyRestore(pointName, when); };
  cards_.cancel = [this] { OpenRestorePoints(); };
}

void WebApp::ApplyRestore(const std::string& name, const std::string& when) {
  const std::string pointName = name, time = when;
  BeforeReplacingScene();
  try {
    host_->Restore(pointName);
    Log("Restored the game from the restore point " + pointName);
    Notice("Restored the game from " + time, false);
  } catch (const std::exception& e) {
    Log("The restore point " + pointName + " was not restored: " + e.what());
    Refuse("This restore point cannot be restored", NothingChanged(e.what()));
  }
  CheckStorage();
}

}  // namespace longhaul::frontend::web
