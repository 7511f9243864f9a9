#include "frontend/sdl/WindowApp.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>

#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "frontend/sdl/FontLocator.h"
#include "frontend/shell/AmountTooltip.h"
#include "frontend/shell/AppIcon.h"
#include "frontend/shell/FuelWarning.h"
#include "frontend/shell/PngImage.h"
#include "frontend/shell/SaveTransfer.h"
#include "frontend/view/Palette.h"
#include "engine/VisualKeys.h"
#include "frontend/view/WidgetArt.h"
#include "game/core/Notation.h"
#include "game/persistence/ConfirmDialog.h"
#include "game/persistence/DataController.h"
#include "game/persistence/SaveText.h"
#include "host/GameHost.h"
#include "tools/console/ConsoleSession.h"

namespace longhaul::frontend::sdl {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

std::atomic<bool> g_stopRequested{false};

extern "C" void OnStopSignal(int) { g_stopRequested.store(true); }

constexpr float kMaxFrameSeconds = 1.0f / 3.0f;   // a stall never teleports the car
constexpr double kLightPeriod = 0.1;             // 10 frames a second while unfocused or minimised
constexpr double kFullPeriod = 1.0 / 60.0;
constexpr float kHeadlessDt = 1.0f / 60.0f;
constexpr std::uintmax_t kLogRotateBytes = 4u << 20;

// The pointer id of a scripted tap: apart from the mouse (0) and the fingers (1 and up).
constexpr long long kScriptPointer = -2;

std::string StyleCaption(core::NotationStyle style) {
  switch (style) {
    case core::NotationStyle::Letters: return "Letters";
    case core::NotationStyle::Scientific: return "Scientific";
    case core::NotationStyle::Engineering: return "Engineering";
  }
  return "Letters";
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

// "the text is damaged: ..." as a sentence of its own, with what it means for the game.
std::string NothingChanged(std::string reason) {
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  if (!reason.empty() && reason.back() != '.') reason += '.';
  return reason + " Nothing was changed.";
}

std::string ReasonCaption(std::string reason) {
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return reason;
}

// The CPU time the whole process has used, on every thread (a renderer's own threads too): what
// a frame costs, whatever else the machine is doing.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

}  // namespace

void WindowApp::InstallSignalHandlers() {
  struct sigaction action{};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

WindowApp::WindowApp(LaunchOptions options) : options_(std::move(options)), tab_(options_.tab) {}

WindowApp::~WindowApp() {
  for (SDL_Cursor* c : cursors_)
    if (c) SDL_FreeCursor(c);
  router_.reset();
  audio_.reset();
  painter_.reset();
  glyphs_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void WindowApp::Log(const std::string& line) {
  if (host_) {
    host_->engine().log().Write(line);
    return;
  }
  std::cerr << line << "\n";
  earlyLog_.push_back(line);
}

int WindowApp::Run() {
  if (!Start()) return exitCode_ ? exitCode_ : 2;
  Loop();
  Finish();
  return exitCode_;
}

bool WindowApp::Start() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "longhaul: cannot open a window: " << SDL_GetError() << "\n";
    return false;
  }

  settingsPath_ = SettingsFile::DefaultPath();
  std::vector<std::string> settingsLog;
  settings_ = SettingsFile::Load(settingsPath_, settingsLog);
  // Before the log file is open: stderr is where a player starting from a terminal looks.
  for (const std::string& line : settingsLog) Log(line);

  try {
    dataDir_ = engine::ResolveDataFolder(options_.dataDir);
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
  } catch (const std::exception& e) {
    std::cerr << "longhaul: cannot start: " << e.what() << "\n";
    return false;
  }
  // Without a state folder the game runs on, only without restore points.
  try {
    stateDir_ = engine::ResolveStateFolder(options_.stateDir);
  } catch (const std::exception& e) {
    earlyLog_.push_back(std::string("No restore points are kept: ") + e.what());
  }
  // One older log is kept beside the current one, so years of play do not fill the disk.
  const fs::path logPath = fs::path(dataDir_) / "longhaul.log";
  std::error_code sizeError;
  if (fs::file_size(logPath, sizeError) > kLogRotateBytes && !sizeError) {
    std::error_code ec;
    fs::rename(logPath, fs::path(dataDir_) / "longhaul.log.1", ec);
  }
  logFile_.open(logPath.string(), std::ios::app);

  const bool headless = options_.frames.has_value();
  try {
    if (options_.script) {
      tools::ConsoleOptions console;
      console.dataDir = dataDir_;
      console.stateDir = stateDir_;
      console.seed = options_.seed;
      console.contentPath = options_.contentPath;
      console_ = std::make_unique<tools::ConsoleSession>(console);
      host_ = &console_->host();
    } else {
      host::HostOptions host;
      host.dataDir = dataDir_;
      host.stateDir = stateDir_;
      host.seed = options_.seed;
      host.contentPath = options_.contentPath;
      host.fakeClock = headless;
      if (!headless)
        host.makeAdService = [this](engine::Engine& engine) {
          auto service = std::make_unique<HouseAdService>(engine, HouseAdService::IntervalFrom(options_.contentPath));
          houseAds_ = service.get();
          return service;
        };
      ownHost_ = std::make_unique<host::GameHost>(std::move(host));
      host_ = ownHost_.get();
    }
  } catch (const std::exception& e) {
    std::cerr << "longhaul: cannot start: " << e.what() << "\n";
    if (logFile_) logFile_ << "longhaul: cannot start: " << e.what() << "\n";
    return false;
  }
  // The player's choices, over the defaults a new host starts from, before the scene's start
  // round writes its labels.
  core::Notation::SetStyle(settings_.notation);
  services::ConfirmDialog::askBeforePrestige = settings_.askBeforePrestige;
  // The log so far, then every line as it comes: to stderr and to the log file.
  engine::Log& log = host_->engine().log();
  auto sink = [this](const std::string& line) {
    std::cerr << line << "\n";
    if (logFile_) {
      logFile_ << line << "\n";
      logFile_.flush();
    }
  };
  for (const std::string& line : log.lines()) sink(line);
  log.AddSink(sink);
  for (const std::string& line : earlyLog_)
    if (logFile_) logFile_ << line << "\n";
  earlyLog_.clear();

  if (options_.script) {
    std::ifstream in(*options_.script);
    if (!in) {
      std::cerr << "longhaul: cannot read the script " << *options_.script << "\n";
      return false;
    }
    std::string line;
    long long frame = 0;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      json command = json::parse(line, nullptr, false);
      if (command.is_discarded() || !command.is_object()) {
        std::cerr << "longhaul: " << *options_.script << " line " << number << " is not a JSON object\n";
        return false;
      }
      if (auto it = command.find("frame"); it != command.end()) {
        if (!it->is_number_integer() || it->get<long long>() < 0) {
          std::cerr << "longhaul: " << *options_.script << " line " << number << ": \"frame\" must be a whole number from 0 up\n";
          return false;
        }
        frame = std::max(frame, it->get<long long>());
        command.erase("frame");
      }
      script_.emplace_back(frame, std::move(command));
    }
  }

  int width = settings_.windowWidth, height = settings_.windowHeight;
  if (options_.windowed) std::tie(width, height) = *options_.windowed;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Long Haul", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    std::cerr << "longhaul: cannot open a window: " << SDL_GetError() << "\n";
    return false;
  }
  fullscreen_ = options_.fullscreen;
  SDL_SetWindowMinimumSize(window_, 480, 270);
  const RgbaImage icon = MakeAppIcon(128);
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                                                 icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  const char* driver = SDL_GetCurrentVideoDriver();
  const bool software = (driver && std::string(driver) == "offscreen") || std::getenv("LONGHAUL_SOFTWARE_RENDERER");
  if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::cerr << "longhaul: cannot draw in the window: " << SDL_GetError() << "\n";
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  const FontFiles fonts = LocateFonts();
  glyphs_ = std::make_unique<GlyphCache>(renderer_, fonts.regular, fonts.bold);
  if (!glyphs_->usable()) Log("No usable font was found (DejaVu Sans); the window shows no text");
  painter_ = std::make_unique<SdlPainter>(renderer_, *glyphs_);

  std::string audioError;
  audio_ = std::make_unique<SdlAudio>(audioError);
  if (!audio_->open()) Log("No sound: " + audioError);
  audio_->SetMuted(settings_.muted);

  router_ = std::make_unique<InputRouter>(*host_, effects_, [this](const std::string& line) { Log(line); });
  view_.settingsRows = [this](ArtContext& ctx, const engine::GameObject&, Box box) {
    Chrome::SettingsRows(ctx, view_, box, model_);
  };
  view_.debugRows = [this](ArtContext& ctx, const engine::GameObject&, Box box) { Chrome::DebugReadout(ctx, box, model_); };
  model_.selectTab = [this](Tab tab) { SelectTab(tab); };
  model_.toggleMute = [this] {
    settings_.muted = !settings_.muted;
    audio_->SetMuted(settings_.muted);
    SaveSettings();
  };
  model_.toggleFullscreen = [this] { SetFullscreen(!fullscreen_); };
  model_.nextAutosave = [this] {
    settings_.autosaveSeconds = settings_.NextAutosaveChoice();
    SaveSettings();
  };
  model_.closeAd = [this] {
    if (houseAds_) houseAds_->Close();
  };
  model_.clickAd = [this] {
    if (houseAds_) houseAds_->Click();
  };
  model_.nextNotation = [this] {
    settings_.notation = settings_.NextNotation();
    core::Notation::SetStyle(settings_.notation);
    SaveSettings();
  };
  model_.toggleAskBeforePrestige = [this] {
    settings_.askBeforePrestige = !settings_.askBeforePrestige;
    services::ConfirmDialog::askBeforePrestige = settings_.askBeforePrestige;
    SaveSettings();
  };
  model_.copySave = [this] { CopySave(); };
  model_.pasteSave = [this] { PasteSave(); };
  if (!stateDir_.empty()) model_.openRestorePoints = [this] { OpenRestorePoints(); };
  model_.hasRestorePoints = !stateDir_.empty();
  model_.dataFolder = dataDir_;
  return true;
}

void WindowApp::FollowGameSettings() {
  const core::NotationStyle style = core::Notation::Style();
  const bool ask = services::ConfirmDialog::askBeforePrestige;
  if (style == settings_.notation && ask == settings_.askBeforePrestige) return;
  settings_.notation = style;
  settings_.askBeforePrestige = ask;
  SaveSettings();
}

void WindowApp::BeforeReplacingScene() {
  router_->ReleaseAll();
  cards_ = {};
}

void WindowApp::Refuse(std::string title, std::string reason) {
  cards_ = {};
  cards_.card = SaveCardsModel::Card::Refused;
  cards_.title = std::move(title);
  cards_.message = std::move(reason);
  cards_.cancel = [this] { cards_ = {}; };
}

void WindowApp::CopySave() {
  std::string text;
  try {
    text = host_->ExportSaveText();
  } catch (const std::exception& e) {
    Log(std::string("The save could not be copied: ") + e.what());
    Notice("Could not copy the save", true);
    return;
  }
  const bool onClipboard = SDL_SetClipboardText(text.c_str()) == 0;
  if (!onClipboard) Log(std::string("The clipboard refused the save: ") + SDL_GetError());
  // A copy of a save whose file was damaged carries defaults, and would pass them on if pasted.
  const std::string fellBack = SaveTransfer::FellBackWarning(services::DataController::FellBackAtLastLoad());
  try {
    const std::string path = SaveTransfer::WriteCopy(text, SaveTransfer::DocumentsFolder(), std::time(nullptr));
    Log("Copied the save " + std::string(onClipboard ? "to the clipboard and " : "") + "to " + path);
    if (!fellBack.empty()) {
      Log("The copied save warns: " + fellBack);
      Notice("Save copied, but " + fellBack, true);
    } else {
      Notice(std::string(onClipboard ? "Save copied, and written to " : "Save written to ") + path, false);
    }
  } catch (const std::exception& e) {
    Log(std::string("The save text was not written to a file: ") + e.what());
    Notice(onClipboard ? "Save copied (no file: " + std::string(e.what()) + ")" : "Could not copy the save", !onClipboard);
  }
  model_.noticeSeconds = 4.5f;
}

void WindowApp::PasteSave() {
  std::string text;
  if (SDL_HasClipboardText()) {
    if (char* clip = SDL_GetClipboardText()) {
      text = clip;
      SDL_free(clip);
    }
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    Refuse("Nothing to paste",
           "The clipboard holds no text. Copy a save first (one line that starts with LH1:), or drop its .txt file on the window.");
    return;
  }
  AskToReplaceWith(std::move(text));
}

void WindowApp::DropFile(const std::string& path) {
  SaveTransfer::HandedFile file = SaveTransfer::ReadHandedFile(path);
  if (!file.read) {
    Log("A dropped file was not read: " + file.refusal);
    Refuse(std::move(file.refusalTitle), std::move(file.refusal));
    return;
  }
  Log("A file was dropped on the window: " + path);
  AskToReplaceWith(std::move(file.text));
}

void WindowApp::AskToReplaceWith(std::string text) {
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
  if (!found.atDefaults.empty()) cards_.facts.push_back({"As a new game", SaveTransfer::PartsList(found.atDefaults)});
  cards_.message = stateDir_.empty() ? "Your game as it is now will be lost."
                                     : "Your game as it is now is kept as a restore point first.";
  cards_.confirmCaption = "Replace game";
  cards_.confirm = [this] { ApplyPaste(); };
  cards_.cancel = [this] {
    cards_ = {};
    pastedText_.clear();
  };
}

void WindowApp::ApplyPaste() {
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
}

void WindowApp::OpenRestorePoints() {
  cards_ = {};
  cards_.card = SaveCardsModel::Card::RestoreList;
  cards_.cancel = [this] { cards_ = {}; };
  try {
    for (const auto& point : host_->RestorePoints()) {
      SaveCardsModel::Point row;
      row.time = LocalTime(point.time);
      row.reason = ReasonCaption(point.reason);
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

void WindowApp::AskRestore(const std::string& name, const SaveCardsModel::Point& shown) {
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

void WindowApp::ApplyRestore(const std::string& name, const std::string& when) {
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
}

void WindowApp::SelectTab(Tab tab) {
  if (tab == tab_) return;
  tab_ = tab;
  // Pointers held on the old canvas are lifted: the player can no longer see what they hold.
  router_->ReleaseAll();
  Log(std::string("Tab: ") + (tab == Tab::Road ? "road" : tab == Tab::Space ? "space" : "clicker"));
}

void WindowApp::SaveSettings() {
  std::string error;
  if (!SettingsFile::Save(settingsPath_, settings_, error)) Log("Settings were not saved: " + error);
}

void WindowApp::SetFullscreen(bool on) {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void WindowApp::Notice(std::string text, bool error) {
  model_.notice = std::move(text);
  model_.noticeIsError = error;
  model_.noticeAge = 0;
}

void WindowApp::SaveNow(const char* why) {
  bool saved = false;
  try {
    saved = host_->SaveNow();
  } catch (const std::exception& e) {
    Log(std::string("The save failed: ") + e.what());
  }
  Log(std::string(saved ? "Saved the game" : "Could not save the game") + " (" + why + ")");
  Notice(saved ? "Saved" : "Could not save", !saved);
}

Point WindowApp::ToCanvas(float windowX, float windowY) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1;
  const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1;
  return painter_->ToCanvas(windowX * sx, windowY * sy);
}

void WindowApp::HandleKey(const SDL_KeyboardEvent& key, bool down) {
  const SDL_Keycode k = key.keysym.sym;
  if (k == SDLK_RIGHT || k == SDLK_UP) {
    if (!key.repeat) router_->HoldKey(visual::kGasPedal, down, view_);
    return;
  }
  if (k == SDLK_LEFT || k == SDLK_DOWN) {
    if (!key.repeat) router_->HoldKey(visual::kBrakePedal, down, view_);
    return;
  }
  if (!down || key.repeat) return;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  switch (k) {
    case SDLK_1: SelectTab(Tab::Road); break;
    case SDLK_2: SelectTab(Tab::Space); break;
    case SDLK_3: SelectTab(Tab::Clicker); break;
    case SDLK_g:
      SelectTab(Tab::Road);
      router_->Press(visual::kGarageToggle);
      break;
    case SDLK_ESCAPE:
      if (houseAds_ && houseAds_->showing()) houseAds_->Close();
      else if (cards_.card != SaveCardsModel::Card::None && cards_.cancel) {
        // A copy: cancelling replaces the cards, and with them the function that is running.
        const std::function<void()> cancel = cards_.cancel;
        cancel();
      }
      else router_->PressTopmostClose(view_);
      break;
    case SDLK_m: model_.toggleMute(); break;
    case SDLK_q:
      if (ctrl) quit_ = true;
      break;
    case SDLK_F11: SetFullscreen(!fullscreen_); break;
    case SDLK_F3: router_->Press(visual::kDebugSwitch); break;
    case SDLK_F12: screenshotWanted_ = true; break;
    case SDLK_s:
      if (ctrl) SaveNow("Ctrl+S");
      break;
    default: break;
  }
}

void WindowApp::HandleEvent(const SDL_Event& e) {
  try {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!focused_) break;
            focused_ = false;
            // A key held as the focus goes never reports its release.
            router_->ReleaseAll();
            host_->Focus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (focused_) break;
            focused_ = true;
            host_->Focus(true);
            break;
          case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // X shows, hides and shows a new window before it is first drawn: that is no trip
            // to the background.
            if (minimized_ || (e.window.event == SDL_WINDOWEVENT_HIDDEN && !exposed_)) break;
            minimized_ = true;
            router_->ReleaseAll();
            host_->Pause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (!minimized_) break;
            minimized_ = false;
            host_->Pause(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!fullscreen_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
              settings_.windowWidth = e.window.data1;
              settings_.windowHeight = e.window.data2;
            }
            break;
          case SDL_WINDOWEVENT_LEAVE:
            mouse_.reset();
            tooltip_.MouseAt(mouse_);
            break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        mouse_ = ToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        tooltip_.MouseAt(mouse_);
        if (mouseDown_) router_->PointerMove(0, *mouse_, view_);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const Point at = ToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouse_ = at;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          mouseDown_ = true;
          router_->PointerDown(0, at, view_);
        } else {
          mouseDown_ = false;
          router_->PointerUp(0, at, view_);
        }
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const Point at = ToCanvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        // Fingers are pointers of their own, apart from the mouse (pointer 0).
        const long long id = 1 + (static_cast<long long>(e.tfinger.touchId & 0xFFFF) << 32) +
                             (static_cast<long long>(e.tfinger.fingerId) & 0xFFFFFFFF);
        if (e.type == SDL_FINGERDOWN) {
          tooltip_.FingerDown(id, at);
          router_->PointerDown(id, at, view_);
        } else if (e.type == SDL_FINGERUP) {
          tooltip_.FingerUp(id);
          router_->PointerUp(id, at, view_);
        } else {
          tooltip_.FingerMove(id, at);
          router_->PointerMove(id, at, view_);
        }
        break;
      }
      case SDL_DROPFILE:
        if (e.drop.file) {
          const std::string path = e.drop.file;
          SDL_free(e.drop.file);
          if (host_->scene() && !host_->finished()) DropFile(path);
        }
        break;
      case SDL_KEYDOWN: HandleKey(e.key, true); break;
      case SDL_KEYUP: HandleKey(e.key, false); break;
      default: break;
    }
  } catch (const std::exception& ex) {
    Log(std::string("Window event not handled: ") + ex.what());
  }
}

void WindowApp::RunScript(long long frame) {
  while (scriptAt_ < script_.size() && script_[scriptAt_].first <= frame) {
    const json& command = script_[scriptAt_].second;
    if (!RunWindowCommand(command)) {
      const json answer = console_->Execute(command);
      if (!answer.value("ok", false)) Log("Script command " + command.dump() + " was refused: " + answer.dump());
    }
    ++scriptAt_;
  }
}

bool WindowApp::RunWindowCommand(const json& command) {
  const std::string cmd = command.value("cmd", "");
  auto refuse = [&](const std::string& why) { Log("Script command " + command.dump() + " was refused: " + why); };
  if (cmd == "clipboard") {
    // {"cmd":"clipboard","text":"..."}: what a player copied elsewhere.
    const auto it = command.find("text");
    if (it == command.end() || !it->is_string()) refuse("\"text\" must be a string");
    else if (SDL_SetClipboardText(it->get<std::string>().c_str()) != 0) refuse(SDL_GetError());
    return true;
  }
  if (cmd == "drop") {
    // {"cmd":"drop","file":"save.txt"}: a file dropped on the window, as the desktop sends it.
    const auto it = command.find("file");
    if (it == command.end() || !it->is_string()) {
      refuse("\"file\" must be a path");
      return true;
    }
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup(it->get<std::string>().c_str());
    drop.drop.windowID = SDL_GetWindowID(window_);
    HandleEvent(drop);
    return true;
  }
  if (cmd == "key") {
    // {"cmd":"key","name":"Escape"}: a key pressed and released, by its SDL name.
    const auto it = command.find("name");
    const SDL_Keycode key = it != command.end() && it->is_string() ? SDL_GetKeyFromName(it->get<std::string>().c_str()) : SDLK_UNKNOWN;
    if (key == SDLK_UNKNOWN) {
      refuse("\"name\" must name a key, such as \"Escape\"");
      return true;
    }
    if (host_->scene()) Draw();
    SDL_KeyboardEvent press{};
    press.keysym.sym = key;
    HandleKey(press, true);
    HandleKey(press, false);
    return true;
  }
  if (cmd != "tap" && cmd != "hover") return false;
  // What is drawn now decides what the pointer lands on, as it would for a person.
  if (host_->scene()) Draw();
  std::optional<Point> at;
  if (auto name = command.find("name"); name != command.end() && name->is_string()) {
    // {"cmd":"tap","name":"Paste save"}: a control of the window's own, by its caption.
    if (const HitTarget* hit = view_.Named(name->get<std::string>())) at = Point{hit->box.cx(), hit->box.cy()};
    else refuse("nothing of that name is drawn");
  } else if (auto path = command.find("path"); path != command.end() && path->is_string()) {
    // {"cmd":"hover","path":"CarBalanceManager.moneyText"}: where that object is drawn.
    try {
      const engine::GameObject& object = host_->Resolve(path->get<std::string>());
      if (auto box = view_.DrawnBox(&object)) at = Point{box->cx(), box->cy()};
      else refuse("that object is not drawn");
    } catch (const std::exception& e) {
      refuse(e.what());
    }
  } else if (command.contains("x") && command.contains("y") && command["x"].is_number() && command["y"].is_number()) {
    at = Point{command["x"].get<float>(), command["y"].get<float>()};
  } else {
    refuse("it needs a \"name\", a \"path\" or \"x\" and \"y\"");
  }
  if (!at) return true;
  if (cmd == "hover") {
    mouse_ = at;
    tooltip_.MouseAt(mouse_);
  } else {
    router_->PointerDown(kScriptPointer, *at, view_);
    router_->PointerUp(kScriptPointer, *at, view_);
  }
  return true;
}

void WindowApp::Update(float dt) {
  const double start = Now();
  if (console_) RunScript(frameIndex_);
  tooltip_.Advance(dt);
  if (host_->finished()) {
    quit_ = true;
    return;
  }
  if (!host_->scene()) return;  // the scene failed to load: the window says so, once is enough
  try {
    host_->Frame(dt);
  } catch (const std::exception& e) {
    Log(std::string("The frame did not run: ") + e.what());
  }
  ++frameIndex_;
  clock_ += static_cast<double>(dt);
  if (engine::Scene* scene = host_->scene(); scene && !host_->finished()) {
    effects_.Update(*scene, dt);
    view_.Advance(*scene, dt);
  }
  for (Cue cue : effects_.TakeCues()) audio_->Play(cue);
  audio_->SetHum(effects_.engineHumOn(), effects_.roadSpeed() / 1.5f);
  if (houseAds_) houseAds_->Tick(dt);
  FollowGameSettings();
  model_.noticeAge += dt;
  if (!options_.frames && !minimized_) {
    autosaveClock_ += dt;
    if (autosaveClock_ >= static_cast<float>(settings_.autosaveSeconds)) {
      autosaveClock_ = 0;
      SaveNow("autosave");
    }
  }
  const float ms = static_cast<float>((Now() - start) * 1000.0);
  updateMs_ += (ms - updateMs_) * 0.1f;
}

void WindowApp::RefreshModel() {
  model_.tab = tab_;
  model_.muted = settings_.muted;
  model_.fullscreen = fullscreen_;
  model_.autosaveSeconds = settings_.autosaveSeconds;
  model_.notation = StyleCaption(settings_.notation);
  model_.askBeforePrestige = settings_.askBeforePrestige;
  model_.updateMs = updateMs_;
  model_.drawMs = drawMs_;
  model_.fps = fps_;
  model_.adShowing = houseAds_ && houseAds_->showing();
  model_.adSecondsLeft = houseAds_ ? houseAds_->secondsLeft() : 0;
  model_.adCreative = houseAds_ ? houseAds_->creative() : 0;
}

void WindowApp::Draw() {
  const double start = Now();
  RefreshModel();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  painter_->BeginFrame(w, h);
  view_.BeginFrame();
  router_->Hover(mouse_, view_);
  // A hand over what can be pressed, the arrow elsewhere.
  const bool hand = router_->interaction().overControl;
  if (hand != handCursor_) {
    handCursor_ = hand;
    if (!cursors_[0]) cursors_[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (!cursors_[1]) cursors_[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (SDL_Cursor* c = cursors_[hand ? 1 : 0]) SDL_SetCursor(c);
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
    WidgetArt::Caption(ctx, "The game could not load its scene.\nThe log in the save folder says why.",
                       {160, 400, 1600, 280}, 56, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  }
  Chrome::Notice(ctx, model_);
  if (scene) DrawTooltip(ctx);
  painter_->EndFrame();
  const float ms = static_cast<float>((Now() - start) * 1000.0);
  drawMs_ += (ms - drawMs_) * 0.1f;
}

void WindowApp::DrawTooltip(ArtContext& ctx) {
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

bool WindowApp::WriteScreenshot(const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  RgbaImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)};
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), w * 4) != 0) {
    std::cerr << "longhaul: cannot read the picture back: " << SDL_GetError() << "\n";
    return false;
  }
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  std::string error;
  if (!PngImage::Write(path, image, error)) {
    std::cerr << "longhaul: " << error << "\n";
    return false;
  }
  return true;
}

void WindowApp::TakeScreenshot() {
  const std::time_t now = std::time(nullptr);
  char name[64];
  std::strftime(name, sizeof name, "longhaul-%Y%m%d-%H%M%S.png", std::localtime(&now));
  const fs::path folder = fs::path(dataDir_) / "screenshots";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string path = (folder / name).string();
  if (WriteScreenshot(path)) {
    Log("Screenshot saved to " + path);
    Notice("Screenshot saved", false);
  } else {
    Notice("Could not save the screenshot", true);
  }
}

void WindowApp::RunStats() {
  // Enough frames for the glyphs of every readout to be on the atlas and the pictures made;
  // a short run warms up as long as it measures.
  const long long frames = std::max(1LL, *options_.frames);
  const int warmUp = static_cast<int>(std::min(30LL, frames));
  struct Row {
    const char* name;
    Tab tab;
    double update = 0, draw = 0, empty = 0, picture = 0;
    std::uint64_t textures = 0;
  };
  Row rows[] = {{"road", Tab::Road}, {"space", Tab::Space}, {"clicker", Tab::Clicker}};
  auto frame = [this](double& update, double& draw) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    const double t0 = CpuSeconds();
    Update(kHeadlessDt);
    const double t1 = CpuSeconds();
    if (quit_) return;
    Draw();
    SDL_RenderPresent(renderer_);
    draw += CpuSeconds() - t1;
    update += t1 - t0;
  };
  // The honest floor of a composed frame: one full-window picture, blended, and presented.
  auto onePicture = [this] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    painter_->BeginFrame(w, h);
    painter_->DrawPicture({"full-window"}, {0, 0, kCanvasWidth, kCanvasHeight}, [](Painter& p) {
      p.FillGradient({0, 0, kCanvasWidth, kCanvasHeight}, 0, Rgba{0x6F, 0xB6, 0xF2, 0xF0}, Rgba{0x0B, 0x10, 0x26, 0xF0});
    });
    painter_->EndFrame();
    SDL_RenderPresent(renderer_);
  };
  for (Row& row : rows) {
    SelectTab(row.tab);
    double ignored = 0;
    for (int i = 0; i < warmUp && !quit_; ++i) {
      frame(ignored, ignored);
      onePicture();
    }
    const std::uint64_t before = painter_->texturesMade();
    for (long long i = 0; i < frames && !quit_ && !g_stopRequested.load(); ++i) {
      frame(row.update, row.draw);
      // The floor, in the same run and at the same size: the frame cleared and presented.
      const double t0 = CpuSeconds();
      SDL_SetRenderDrawColor(renderer_, 0x0E, 0x12, 0x20, 0xFF);
      SDL_RenderClear(renderer_);
      SDL_RenderPresent(renderer_);
      row.empty += CpuSeconds() - t0;
      const double t1 = CpuSeconds();
      onePicture();
      row.picture += CpuSeconds() - t1;
    }
    row.textures = painter_->texturesMade() - before;
  }
  if (quit_ || g_stopRequested.load()) {
    std::cerr << "longhaul: the game closed before the figures were complete\n";
    exitCode_ = 1;
    return;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const double n = static_cast<double>(frames);
  std::printf("# longhaul --stats: %dx%d, %s renderer, %lld frames a tab after %d of warm-up; mean CPU time a frame in ms, on all the process's threads\n",
              w, h, info.name ? info.name : "?", frames, warmUp);
  std::printf("%-8s %10s %10s %10s %10s %8s %18s %10s %13s\n", "tab", "update_ms", "draw_ms", "frame_ms", "empty_ms",
              "ratio", "textures_per_frame", "picture_ms", "picture_ratio");
  for (const Row& row : rows) {
    const double update = row.update / n * 1e3, draw = row.draw / n * 1e3, empty = row.empty / n * 1e3;
    const double picture = row.picture / n * 1e3;
    std::printf("%-8s %10.3f %10.3f %10.3f %10.3f %8.2f %18.3f %10.3f %13.2f\n", row.name, update, draw, update + draw,
                empty, empty > 0 ? (update + draw) / empty : 0.0, static_cast<double>(row.textures) / n, picture,
                picture > 0 ? (update + draw) / picture : 0.0);
  }
  std::fflush(stdout);
}

void WindowApp::Loop() {
  if (options_.frames && options_.stats) {
    RunStats();
    return;
  }
  if (options_.frames) {
    // Headless: fixed frames on the fake clock, as fast as they run; only the last is drawn.
    for (long long i = 0; i < *options_.frames && !quit_ && !g_stopRequested.load(); ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) HandleEvent(e);
      Update(kHeadlessDt);
    }
    if (!quit_) {
      Draw();
      if (options_.screenshot && !WriteScreenshot(*options_.screenshot)) exitCode_ = 1;
      SDL_RenderPresent(renderer_);
    }
    return;
  }
  double last = Now();
  double fpsStart = last;
  int fpsFrames = 0;
  while (!quit_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (g_stopRequested.load()) quit_ = true;
    if (quit_) break;
    const bool light = !focused_ || minimized_;
    // The game asks for its frame rate (60); without a wish of its own, 60 it is.
    const int target = host_->engine().application().targetFrameRate;
    const double full = target > 0 && target <= 240 ? 1.0 / target : kFullPeriod;
    const double period = light ? kLightPeriod : full;
    double now = Now();
    if (light || !vsync_) {
      const double wait = period - (now - last);
      if (wait > 0.0005) {
        // Wake for input, or when the next frame is due.
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max(1.0, wait * 1000.0)))) HandleEvent(e);
        continue;
      }
    }
    const float dt = std::clamp(static_cast<float>(now - last), 0.0f, kMaxFrameSeconds);
    last = now;
    Update(dt);
    if (quit_) break;
    if (!minimized_) {
      Draw();
      if (screenshotWanted_) {
        screenshotWanted_ = false;
        TakeScreenshot();
      }
      SDL_RenderPresent(renderer_);
    }
    ++fpsFrames;
    now = Now();
    if (now - fpsStart >= 0.5) {
      fps_ = static_cast<float>(fpsFrames / (now - fpsStart));
      fpsFrames = 0;
      fpsStart = now;
    }
  }
}

void WindowApp::Finish() {
  if (router_) router_->ReleaseAll();
  // The quit hook, then the teardown: the disable hooks save.
  if (host_) {
    try {
      host_->Quit();
    } catch (const std::exception& e) {
      Log(std::string("Closing the game failed: ") + e.what());
    }
  }
  if (!options_.frames) SaveSettings();
}

}  // namespace longhaul::frontend::sdl
