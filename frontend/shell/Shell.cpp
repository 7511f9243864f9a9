/*
 * Joins the game host, the platform's window and the interface: input goes through router_ to what
 * view_ has drawn, Update advances the game, and Draw refreshes model_ and paints it. The drawn
 * frame is shared state, since pointers, tooltips, scripts and Layout look things up in the hit
 * targets it left. After a spell in the background the missed time is run in slices, and pointer
 * and key events are ignored until that is done. Pasting and restoring go through cards_, where a
 * question waits for the player before the scene is replaced, and results come back as queued
 * notices.
 */
#include "frontend/shell/Shell.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Text.h"
#include "frontend/shell/AdCaptions.h"
#include "frontend/shell/AmountTooltip.h"
#include "frontend/shell/FuelWarning.h"
#include "frontend/shell/HouseAdService.h"
#include "frontend/shell/Platform.h"
#include "frontend/shell/SaveTransfer.h"
#include "frontend/shell/SyncPanel.h"
#include "frontend/view/PainterPalette.h"
#include "engine/VisualKeys.h"
#include "frontend/view/RichText.h"
#include "frontend/view/WidgetArt.h"
#include "game/clicker/LevelInfo.h"
#include "game/core/Notation.h"
#include "game/core/PlayerSettings.h"
#include "game/core/SettingRows.h"
#include "game/persistence/DataController.h"
#include "game/persistence/SaveText.h"
#include "host/CommandTable.h"
#include "host/GameHost.h"
#include "sync/client/SyncClient.h"

namespace longhaul::frontend {

namespace {

using Json = nlohmann::ordered_json;
using Settings = core::PlayerSettings;

// The pointer id of a scripted tap: apart from the mouse (0) and the fingers (1 and up).
constexpr long long kScriptPointer = -2;

// "2026-12-18 08:15:20Z" in the player's own time, to the minute.
std::string LocalTime(const std::string& utc) {
  std::tm t{};
  // Six numbers must be read; the "Z" after them is not looked at. A text of another shape is
  // handed back unchanged, so the player still sees something.
  if (std::sscanf(utc.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec) != 6)
    return utc;
  // std::tm counts years from 1900 and months from 0, so 2026-12 is stored as 126 and 11.
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  // timegm takes the fields as UTC. mktime would take them as local time and shift the result by
  // the zone's offset.
  const std::time_t when = timegm(&t);
  std::tm local{};
  if (when == static_cast<std::time_t>(-1) || !localtime_r(&when, &local)) return utc;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string Capitalised(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char holds for bytes above 127 where it is signed.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// "the text is damaged: ..." as a sentence of its own, with what it means for the game.
std::string NothingChanged(std::string reason) {
  // For example "the text is damaged" becomes "The text is damaged. Nothing was changed." A reason
  // that already ends in a full stop gets no second one.
  reason = Capitalised(std::move(reason));
  if (!reason.empty() && reason.back() != '.') reason += '.';
  return reason + " Nothing was changed.";
}

struct NamedKey {
  const char* name;
  ShellKey key;
};
// The names scripts use for keys. KeyNamed compares them without regard to case, so two entries
// must not differ in case alone: the first would win.
constexpr NamedKey kKeyNames[] = {
    {"Right", ShellKey::Right}, {"Up", ShellKey::Up},   {"Left", ShellKey::Left}, {"Down", ShellKey::Down},
    {"1", ShellKey::Digit1},    {"2", ShellKey::Digit2}, {"3", ShellKey::Digit3}, {"G", ShellKey::G},
    {"Escape", ShellKey::Escape}, {"M", ShellKey::M},    {"Q", ShellKey::Q},      {"S", ShellKey::S},
    {"F3", ShellKey::F3},       {"F11", ShellKey::F11},  {"F12", ShellKey::F12},
};

}  // namespace

// Making the shell and its console commands run once: in the browser they are compiled for size.
LONGHAUL_SIZE_OPTIMISED_BEGIN

Shell::Shell(host::GameHost& host, Platform& platform, Options options, HouseAdService* houseAds)
    : host_(host), platform_(platform), options_(std::move(options)), houseAds_(houseAds) {
  // The order here matters in one place: the commands, hooks and model callbacks are set first,
  // and the offer after damage comes last, since it fills cards_ and reads restore points from the
  // host. The callbacks capture this, so the shell must stay where it is in memory.
  const int lastTab = host_.settings().get().lastTab;
  // A tab asked for in the options wins over the remembered one. A stored number other than 1 or 2
  // opens the road.
  tab_ = options_.tab ? *options_.tab : lastTab == 1 ? Tab::Space : lastTab == 2 ? Tab::Clicker : Tab::Road;
  router_ = std::make_unique<InputRouter>(host_, effects_, [this](const std::string& line) { Log(line); });
  // Controls are matched by address against adWaits_, which Draw refills from the scene it paints.
  // BeforeReplacingScene empties it, so an address from the old scene cannot match a new object.
  router_->waiting = [this](const engine::GameObject& control) { return adWaits_.contains(&control); };
  AddCommands();
  // The autosave is quiet: "Saved" answers a save the player asked for; a failure always tells.
  host_.OnAutosave([this](bool saved) {
    if (!saved) Notice("Could not save", true);
  });
  view_.settingsRows = [this](ArtContext& ctx, const engine::GameObject&, Box box) {
    Chrome::SettingsRows(ctx, view_, box, model_);
  };
  view_.settingsGrowth = [this](const ScreenLayout& screen, Box panel) { return Chrome::SettingsGrowth(screen, panel, model_); };
  view_.debugRows = [this](ArtContext& ctx, const engine::GameObject&, Box box) { Chrome::DebugReadout(ctx, box, model_); };
  model_.selectTab = [this](Tab tab) { SelectTab(tab); };
  // The panel's rows are the settings with a caption; fullscreen goes through the platform,
  // which may refuse it, and the rest change the host's settings at once.
  const core::SettingRow* fullscreen = core::FindSetting("fullscreen");
  for (const core::SettingRow& row : core::SettingRows()) {
    if (row.caption.empty()) continue;
    SettingsRowModel shown{.caption = std::string(row.caption), .isSwitch = row.kind == core::SettingKind::Switch};
    // The lambda keeps a reference to the row, and panelSettings_ keeps its address, so the
    // settings table must stay in place for as long as the shell lives. The fullscreen row is
    // recognised by address for the same reason.
    if (&row == fullscreen) shown.act = [this] { SetFullscreen(!host_.settings().get().fullscreen); };
    else shown.act = [this, &row] { host_.settings().Change([&row](Settings& s) { row.set(s, row.Next(s)); }); };
    // model_.settings and panelSettings_ grow together, one entry each per captioned row.
    // RefreshModel pairs them by index, so a row added to one alone would shift the captions
    // against the values.
    model_.settings.push_back(std::move(shown));
    panelSettings_.push_back(&row);
  }
  model_.closeAd = [this] {
    if (houseAds_) houseAds_->Close();
  };
  model_.clickAd = [this] {
    if (houseAds_) houseAds_->Click();
  };
  model_.copySave = [this] { CopySave(); };
  model_.pasteSave = [this] { PasteSave(); };
  // Without this option the two callbacks stay unset, and CopySave hands the text over as a file
  // as well as putting it on the clipboard.
  if (options_.saveFileRow) {
    model_.downloadSave = [this] { DownloadSave(); };
    model_.openSaveFile = [this] { platform_.ChooseFile(); };
  }
  // Restore points need a state folder. Without one the callback stays unset, and the paste
  // question warns that the present game will be lost.
  if (!options_.stateDir.empty()) model_.openRestorePoints = [this] { OpenRestorePoints(); };
  model_.hasRestorePoints = !options_.stateDir.empty();
  model_.dataFolder = options_.dataDir;
  SyncPanel::Hooks syncHooks;
  syncHooks.askForText = [this] { platform_.AskForCode(); };
  syncHooks.typesCodes = options_.typesCodes;
  syncHooks.editsServer = options_.editsSyncServer;
  syncHooks.notice = [this](const std::string& text, bool error) { Notice(text, error); };
  sync_ = std::make_unique<SyncPanel>(host_, options_.syncServer, std::move(syncHooks));
  model_.openSync = [this] { sync_->Open(); };
  host_.OnSyncNotice([this](const std::string& text) { Notice(text, false, 3.5f); });
  // The host calls this ahead of a sync that replaces the scene, so that held pointers, cards and
  // object addresses are dropped while the old objects still exist.
  host_.OnBeforeSyncReplaces([this] { BeforeReplacingScene(); });
  OfferRestoreAfterDamage();
}

// Shows a card at start when records fell back to their defaults. With a readable restore point it
// is a question that can restore it; without one it only tells what happened. The same text goes
// to the log, so it remains after the card is closed.
void Shell::OfferRestoreAfterDamage() {
  const auto damaged = services::DataController::FellBackDetails();
  if (damaged.empty()) return;
  std::vector<std::string> records, kept, blocked;
  for (const auto& d : damaged) {
    records.push_back(d.recordName);
    kept.push_back(d.keptAs);
    blocked.push_back(d.blockedName);
  }
  std::optional<services::RestorePoints::Point> newest;
  if (!options_.stateDir.empty()) {
    try {
      // The search stops at the first readable point, so it counts on the host listing the newest
      // first. Unreadable ones are stepped over, as offering them would lead to a restore that
      // fails.
      for (const auto& point : host_.RestorePoints())
        if (point.readable) {
          newest = point;
          break;
        }
    } catch (const std::exception& e) {
      // A failed listing must not keep the damage card from showing; the card then simply has no
      // restore to offer.
      Log(std::string("The restore points could not be listed: ") + e.what());
    }
  }
  std::string when;
  if (newest) {
    when = LocalTime(newest->time);
    // Today's point by its time alone, as a clock reads.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char today[16] = "";
    if (localtime_r(&now, &local)) std::strftime(today, sizeof today, "%Y-%m-%d ", &local);
    // With today "2026-12-18 " and the point at "2026-12-18 09:15", the matching 11 characters are
    // cut and "09:15" is left. A point from another day keeps its date.
    if (today[0] && when.rfind(today, 0) == 0) when = when.substr(std::string(today).size());
  }
  const SaveTransfer::DamageCard text = SaveTransfer::DamagedAtStart(records, kept, blocked, newest ? &when : nullptr,
                                                                     newest ? newest->money : 0, newest ? newest->distance : 0);
  Log(text.message.empty() ? text.title : text.title + ". " + text.message);
  cards_ = {};
  cards_.title = text.title;
  cards_.message = text.message;
  cards_.cancelCaption = "Go on";
  cards_.cancel = [this] { cards_ = {}; };
  if (newest) {
    cards_.card = SaveCardsModel::Card::Question;
    cards_.confirmCaption = "Restore it";
    // The name and time are copied into the lambda, because newest and when are locals that are
    // gone by the time the player answers.
    cards_.confirm = [this, name = newest->name, when] { ApplyRestore(name, when); };
  } else {
    cards_.card = SaveCardsModel::Card::Refused;
  }
}

// These hooks capture this, and the host is held by reference and can outlive the shell. Clearing
// them keeps the host from calling into a destroyed object.
Shell::~Shell() {
  host_.OnAutosave(nullptr);
  host_.OnSyncNotice(nullptr);
  host_.OnBeforeSyncReplaces(nullptr);
}

void Shell::Log(const std::string& line) { host_.engine().log().Write(line); }

namespace {

// Files are read and written with C's stdio rather than streams, which would bring the whole C++
// locale library into the page's download.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
// When fopen fails the pointer is null, and unique_ptr does not run its deleter on null, so fclose
// is not called for a file that was not opened.
File OpenFile(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode), &std::fclose); }

// The next line without its '\n'; false at the end of the file. A last line without one counts.
bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  // An int rather than a char, so that EOF stays distinct from a byte 0xFF in the file.
  int c;
  while ((c = std::getc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  // At the end of the file, characters already gathered still count as a line. "a\nb" gives "a",
  // then "b", then false.
  return c != EOF || !line.empty();
}

}  // namespace

// Reads a script of one JSON object per line into script_, each with the frame it is due on. It
// stops at the first bad line and names it in error; the commands before that line have been added
// by then. Whether a command exists is not checked here but when RunScript executes it.
bool Shell::LoadScript(const std::string& path, std::string& error) {
  const File in = OpenFile(path, "r");
  if (!in) {
    error = "cannot read the script " + path;
    return false;
  }
  std::string line;
  long long frame = 0;
  int number = 0;
  while (ReadLine(in.get(), line)) {
    // Counted before blank lines are skipped, so the number in an error is the one an editor
    // shows.
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json command = Json::parse(line, nullptr, false);
    if (command.is_discarded() || !command.is_object()) {
      error = path + " line " + std::to_string(number) + " is not a JSON object";
      return false;
    }
    if (auto it = command.find("frame"); it != command.end()) {
      if (!it->is_number_integer() || it->get<long long>() < 0) {
        error = path + " line " + std::to_string(number) + ": \"frame\" must be a whole number from 0 up";
        return false;
      }
      // Frames do not run backwards: after a command at 10, one that says 5 is also placed at 10,
      // and so is one with no "frame". RunScript relies on this order, as it looks no further than
      // the first command not yet due.
      frame = std::max(frame, it->get<long long>());
      // "frame" is the script's own field and is taken out before the command is handed to the
      // host.
      command.erase("frame");
    }
    script_.emplace_back(frame, std::move(command));
  }
  return true;
}

void Shell::RunScript(long long frame) {
  // "<=" rather than "==" lets commands for the same frame run together, in file order. scriptAt_
  // remembers the place, so a command is not run again on a later frame.
  while (scriptAt_ < script_.size() && script_[scriptAt_].first <= frame) {
    const Json& command = script_[scriptAt_].second;
    const Json answer = host_.commands().Execute(command);
    // A refusal is logged and the script goes on. An answer without "ok" counts as refused, and
    // one without "error" is logged whole.
    if (!answer.value("ok", false))
      Log("Script command " + command.dump() + " was refused: " + answer.value("error", answer.dump()));
    ++scriptAt_;
  }
}

// Turns a command's target into a point: the middle of the control of that "name", else of the
// object at "path", else the plain "x" and "y". The first form given with the right type decides,
// so a name that is not drawn throws instead of trying the path. It redraws and may scroll, so
// call it before using the view's hits.
Point Shell::PointFor(const Json& command) {
  using Error = host::CommandError;
  // What is drawn now decides what the pointer lands on, as it would for a person.
  if (host_.scene()) Draw();
  // A control scrolled out of its sheet is scrolled back into sight first, as a player would.
  const auto reveal = [this](const std::function<const HitTarget*()>& find) {
    const HitTarget* hit = find();
    if (hit && !hit->cut) return hit;
    // A large negative scroll takes the sheet back to its top, so the search below passes over it
    // from one end to the other wherever the player had left it.
    if (view_.ScrollTopmost(-1e9f)) Draw();
    // Each round looks, then moves 120 units and draws again, because the hit boxes change only
    // with a new frame. The 64 rounds bound the search to 7680 units; a sheet that scrolls no
    // further ends it sooner.
    for (int i = 0; i < 64; ++i) {
      hit = find();
      if (hit && !hit->cut) return hit;
      if (!view_.ScrollTopmost(120)) break;
      Draw();
    }
    return hit && hit->box.w > 0 ? hit : nullptr;
  };
  if (auto name = command.find("name"); name != command.end() && name->is_string()) {
    const std::string wanted = name->get<std::string>();
    const HitTarget* hit = reveal([&] { return view_.Named(wanted); });
    if (!hit) throw Error("nothing of that name is drawn");
    return Point{hit->box.cx(), hit->box.cy()};
  }
  if (auto path = command.find("path"); path != command.end() && path->is_string()) {
    const engine::GameObject& object = host_.Resolve(path->get<std::string>());
    const HitTarget* hit = reveal([&] { return view_.HitOf(&object); });
    if (!hit) throw Error("that object is not drawn");
    return Point{hit->box.cx(), hit->box.cy()};
  }
  if (command.contains("x") && command.contains("y") && command["x"].is_number() && command["y"].is_number())
    return Point{command["x"].get<float>(), command["y"].get<float>()};
  throw Error("it needs a \"name\", a \"path\" or \"x\" and \"y\"");
}

// Adds the console commands that stand in for a player's hands. The handlers stay in the host's
// table after this returns, so they capture the small ok answer by value. Wrong arguments are
// reported by throwing CommandError.
void Shell::AddCommands() {
  using Error = host::CommandError;
  host::CommandTable& table = host_.commands();
  const Json ok{{"ok", true}};
  table.Add({"tap", R"({"cmd":"tap","name":"Paste save"}  a tap where a control is drawn: by its caption, "path" or "x" and "y")",
             false, [this, ok](const Json& command) {
               // The point is found first because PointFor may draw and scroll; the press and
               // release then land on the hits of that same frame. The script's own pointer id
               // keeps them apart from a mouse or finger that is down.
               const Point at = PointFor(command);
               router_->PointerDown(kScriptPointer, at, view_);
               router_->PointerUp(kScriptPointer, at, view_);
               return ok;
             }});
  table.Add({"hover", R"({"cmd":"hover","path":"CarBalanceManager.moneyText"}  the mouse over where an object is drawn, or "x" and "y")",
             false, [this, ok](const Json& command) {
               // The position stays in mouse_ after the command, so later frames keep hovering
               // there until the mouse moves or leaves.
               mouse_ = PointFor(command);
               tooltip_.MouseAt(mouse_);
               return ok;
             }});
  table.Add({"key", R"({"cmd":"key","name":"Escape"}  a key pressed and released, by its name)", false,
             [this, ok](const Json& command) {
               const auto it = command.find("name");
               const auto key = it != command.end() && it->is_string() ? KeyNamed(it->get<std::string>()) : std::nullopt;
               if (!key) throw Error("\"name\" must name a key, such as \"Escape\"");
               // Escape and some other keys act on what is on the screen, so the frame is brought
               // up to date before the key is pressed.
               if (host_.scene()) Draw();
               Key(*key, true, false, false);
               Key(*key, false, false, false);
               return ok;
             }});
  table.Add({"type",
             R"({"cmd":"type","text":"ABCD-2345"[,"backspace":3][,"enter":true]}  text typed on the keyboard (a code or a server being entered), after Backspace as often as asked)",
             false, [this, ok](const Json& command) {
               const auto it = command.find("text");
               if (it == command.end() || !it->is_string()) throw Error("\"text\" must be a text");
               const auto back = command.find("backspace");
               // A negative or fractional number is not unsigned to the JSON library, so it is
               // refused here before get converts it. The limit keeps a mistyped count from
               // looping for long.
               if (back != command.end() && !(back->is_number_unsigned() && back->get<unsigned>() <= 1000))
                 throw Error("\"backspace\" must be a whole number from 0 to 1000");
               // Backspaces come before the new text and Enter after it, so one command can
               // replace what stands in the field and submit it.
               for (unsigned i = back == command.end() ? 0 : back->get<unsigned>(); i > 0; --i) TextKey(false);
               TextInput(it->get<std::string>());
               if (command.value("enter", false)) TextKey(true);
               return ok;
              }});
  table.Add({"layout",
             R"({"cmd":"layout"[,"file":"layout.json"]}  every control and text the last frame showed: path, caption, box (CSS px or window points), whether it takes taps; text, box, font px; the cards under them, the hints' plates and the tab bar)",
             false, [this](const Json& command) {
               if (host_.scene()) Draw();
               Json answer = Layout();
               if (const auto it = command.find("file"); it != command.end() && it->is_string()) {
                 const std::string text = answer.dump() + "\n";
                 File out = OpenFile(it->get<std::string>(), "wb");
                 bool written = out && std::fwrite(text.data(), 1, text.size(), out.get()) == text.size();
                 // Buffered bytes may reach the disk only on closing, so fclose counts as part of
                 // the write. It stands before "&& written" so that the file is closed even after
                 // a short write, and release() keeps the deleter from closing it twice.
                 if (out) written = std::fclose(out.release()) == 0 && written;
                 if (!written) throw Error("the layout could not be written there");
               } else {
                 std::fputs((answer.dump() + "\n").c_str(), stdout);
                 std::fflush(stdout);
               }
               return Json{{"ok", true}};
             }});
  table.Add({"drop", R"({"cmd":"drop","file":"save.txt"}  a file dropped on the window)", false, [this, ok](const Json& command) {
               const auto it = command.find("file");
               if (it == command.end() || !it->is_string()) throw Error("\"file\" must be a path");
               // "ok" means the file was handed on, not that it was a save: a refusal appears as a
               // card, as it does for a player.
               FileGiven(it->get<std::string>());
               return ok;
             }});
  table.Add({"clipboard", R"({"cmd":"clipboard","text":"LH1:..."}  a text on the clipboard, as a player copies one elsewhere)",
             false, [this, ok](const Json& command) {
               const auto it = command.find("text");
               if (it == command.end() || !it->is_string()) throw Error("\"text\" must be a string");
               std::string error;
               if (!platform_.SetClipboardText(it->get<std::string>(), error)) throw Error(error);
               return ok;
             }});
}

LONGHAUL_SIZE_OPTIMISED_END

std::optional<ShellKey> Shell::KeyNamed(std::string_view name) {
  // Lengths are compared first, since the three-iterator std::equal would otherwise read past the
  // end of a shorter name.
  for (const NamedKey& k : kKeyNames) {
    const std::string_view known = k.name;
    if (known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return k.key;
  }
  return std::nullopt;
}

void Shell::MouseMoved(Point at) {
  if (catchingUp()) return;
  mouse_ = at;
  tooltip_.MouseAt(mouse_);
  if (mouseDown_) {
    // The drag goes first: a move that becomes a scroll cancels the tap before the router sees the
    // pointer's new place. Finger keeps the same order.
    DragMoved(0, at);
    router_->PointerMove(0, at, view_);
  }
}

void Shell::Wheel(Point at, float units) {
  if (catchingUp()) return;
  view_.ScrollAt(at, units);
}

void Shell::SetScreen(const ScreenMetrics& metrics) {
  // The layout is built before the comparison and thrown away when the metrics are equal, so
  // screen_ keeps its old value in most frames of a still window.
  const ScreenLayout next(metrics);
  // Every frame asks; only a screen that changed lays the interface out again.
  if (screen_ && screen_->metrics() == next.metrics()) return;
  screen_ = next;
}

// Decides whether a held pointer is tapping or scrolling, and moves the sheet if it scrolls. Once
// scrolling, a pointer stays so until it is lifted, even if it comes back to where it started. A
// pointer without an entry in drags_ was not pressed here and is ignored.
void Shell::DragMoved(long long pointer, Point at) {
  const auto it = drags_.find(pointer);
  if (it == drags_.end()) return;
  Drag& d = it->second;
  // A finger's wobble is a tap; farther than this it is a scroll of the sheet.
  constexpr float kScrollAfterPx = 10;
  // The limit is in screen pixels but points are in canvas units, so it is divided by the pixels
  // one unit covers: at 0.5 px a unit, 10 px are 20 units. Until a screen is known, the two count
  // as the same.
  const float threshold = screen_ ? kScrollAfterPx / screen_->unitPx() : kScrollAfterPx;
  // Only the vertical distance counts, because sheets scroll up and down; a sideways slide remains
  // a possible tap.
  if (!d.scrolling && std::fabs(at.y - d.from.y) > threshold) {
    d.scrolling = true;
    router_->CancelTap(pointer);
  }
  // The place of the press picks the sheet, so the scroll stays with it when the finger slides
  // off. A finger moving up from y 500 to 480 scrolls by 20.
  if (d.scrolling) view_.ScrollAt(d.from, d.last.y - at.y);
  d.last = at;
}

// Asked for by scripts and tests, not by a frame.
LONGHAUL_SIZE_OPTIMISED_BEGIN

nlohmann::ordered_json Shell::Layout() const {
  // Boxes leave in CSS pixels, or in canvas units while no screen is set, rounded to hundredths so
  // that float noise does not show up in the layout.
  auto css = [this](Box b) {
    const Box c = screen_ ? screen_->ToCss(b) : b;
    auto round = [](float v) { return std::round(v * 100) / 100; };
    return Json::array({round(c.x), round(c.y), round(c.w), round(c.h)});
  };
  Json controls = Json::array(), cards = Json::array(), hints = Json::array();
  for (const HitTarget& hit : view_.hits()) {
    // Blockers only swallow pointers and are no controls of their own. They still count further
    // down, where HitAt finds what lies on top.
    if (hit.blocker) continue;
    // The cards the controls sit on, to hold them to their cards.
    if (hit.object && hit.object->visual == visual::kCard && hit.box.w > 0)
      cards.push_back({{"path", hit.object->Path()}, {"box", css(hit.box)}});
    // A first-time hint's plate, to keep it clear of the tab bar and the controls.
    if (hit.object && (hit.object->visual == visual::kHint || hit.object->visual == visual::kHintRight) && hit.box.w > 0)
      hints.push_back({{"path", hit.object->Path()}, {"box", css(hit.box)}});
    std::string path, caption = hit.name;
    bool interactable = true;
    // A target with an action was drawn by the interface itself and already carries its caption in
    // name. Without an action it must be a scene object that can be pressed, or it is left out.
    if (!hit.action) {
      const engine::GameObject* o = hit.object;
      if (!o) continue;
      const auto* button = o->GetComponent<engine::Button>();
      const auto* toggle = o->GetComponent<engine::Toggle>();
      const auto* slider = o->GetComponent<engine::Slider>();
      // The pedals answer a pointer held on them without being a button.
      const bool pedal = o->visual == visual::kGasPedal || o->visual == visual::kBrakePedal;
      if (!button && !toggle && !slider && !pedal) continue;
      interactable = button ? button->interactable : toggle ? toggle->interactable : slider ? slider->interactable : true;
      path = o->Path();
      const engine::Text* text = o->GetComponent<engine::Text>();
      // The control's own text is preferred. If that is missing or empty, the first child with
      // words in it supplies the caption, as a button's label is often a child object.
      for (const auto& child : o->children())
        if (!text || text->text.empty()) text = child->GetComponent<engine::Text>() ? child->GetComponent<engine::Text>() : text;
      if (text) caption = PlainText(text->text.str());
    }
    // What is seen is what is tapped: a control covered by another, or by a dim, takes none;
    // its own caption on top of it is still the control.
    const HitTarget* top = view_.HitAt({hit.box.cx(), hit.box.cy()});
    // The middle of the box is tested, as that is where a scripted tap lands. If another target is
    // on top there, the walk up its parents tells whether it belongs to this control: a label on
    // its button does, a card over it does not.
    bool own = top == &hit;
    if (!own && top && hit.object && top->object)
      for (const engine::GameObject* o = top->object; o && !own; o = o->parent()) own = o == hit.object;
    const bool taps = interactable && own && hit.box.w > 0;
    // Scrolled wholly out of its sheet: not on the screen at all.
    if (hit.cut && !(hit.box.w > 0)) continue;
    Json control{{"path", path}, {"caption", caption}, {"box", css(hit.box)}, {"taps", taps}};
    if (hit.cut) control["cut"] = true;  // partly scrolled out of its sheet: the box is what shows
    // Clouds and passing vehicles are the scenery's own targets, drifting across everything.
    if (hit.object && (hit.object->visual == visual::kCloud || hit.object->visual == visual::kVan ||
                       hit.object->visual == visual::kSedan || hit.object->visual == visual::kUfo))
      control["scenery"] = true;
    controls.push_back(std::move(control));
  }
  Json texts = Json::array();
  for (const ScreenPainter::TextRun& run : textsShown_) {
    // Text sizes are reported in screen pixels, so 40 units at 0.5 px a unit read as 20. That
    // makes sizes comparable between screens.
    const float px = screen_ ? run.size * screen_->unitPx() : run.size;
    texts.push_back({{"text", run.text}, {"box", css(run.box)}, {"px", std::round(px * 100) / 100}});
  }
  Json screen = Json::object();
  if (screen_) {
    const ScreenMetrics& s = screen_->metrics();
    screen = {{"width", s.width},
              {"height", s.height},
              {"pixelRatio", s.pixelRatio},
              {"compact", screen_->compact()},
              {"safe", css(screen_->safe())},
              {"bar", css(Box{screen_->visible().x, screen_->visible().y, screen_->visible().w,
                              screen_->barBottom() - screen_->visible().y})}};
  }
  return {{"screen", screen}, {"controls", controls}, {"texts", texts}, {"cards", cards}, {"hints", hints}};
}

LONGHAUL_SIZE_OPTIMISED_END

void Shell::MouseLeft() {
  // An empty mouse_ means no pointer to hover with, so the next frame neither lights up a control
  // nor shows the mouse's tooltip.
  mouse_.reset();
  tooltip_.MouseAt(mouse_);
}

// The mouse is pointer 0 and shares drags_ with the fingers, so dragging with the button down
// scrolls a sheet just as a finger does. On release the drag entry is erased after the router has
// handled the end of the tap.
void Shell::MouseButton(bool down, Point at) {
  if (catchingUp()) return;
  mouse_ = at;
  mouseDown_ = down;
  if (down) {
    drags_[0] = {at, at, false};
    router_->PointerDown(0, at, view_);
  } else {
    router_->PointerUp(0, at, view_);
    drags_.erase(0);
  }
}

// phase is above zero for a finger put down, below zero for one lifted and zero for a move. Each
// finger has its own entry in drags_, so two can hold two controls at once. The tooltip is told
// first, since it watches for a long press.
void Shell::Finger(long long id, Point at, int phase) {
  if (catchingUp()) return;
  if (phase > 0) {
    tooltip_.FingerDown(id, at);
    drags_[id] = {at, at, false};
    router_->PointerDown(id, at, view_);
  } else if (phase < 0) {
    tooltip_.FingerUp(id);
    router_->PointerUp(id, at, view_);
    drags_.erase(id);
  } else {
    tooltip_.FingerMove(id, at);
    DragMoved(id, at);
    router_->PointerMove(id, at, view_);
  }
}

void Shell::TextInput(const std::string& utf8) {
  // Typed text matters only while a code or server is being entered; at other times it is dropped
  // here, and the game's keys arrive through Key instead.
  if (sync_->typing()) sync_->Type(utf8);
}

void Shell::TextKey(bool enter) {
  if (!sync_->typing()) return;
  if (enter) {
    sync_->Submit();
  } else {
    sync_->Backspace();
  }
}

// Sorts a key event by how the key is used. The pedals follow both press and release; the other
// keys act once, on the press. While a code is typed only Escape gets through, so that the player
// can leave the field.
void Shell::Key(ShellKey key, bool down, bool repeat, bool ctrl) {
  if (catchingUp()) return;
  // A code is being typed: its letters and digits are not the game's keys.
  if (sync_->typing() && key != ShellKey::Escape) return;
  if (key == ShellKey::Right || key == ShellKey::Up) {
    // A held key repeats, and the pedal is down already, so repeats are dropped. The release must
    // still be passed on, which is why this stands ahead of the check that ends on key-up.
    if (!repeat) router_->HoldKey(visual::kGasPedal, down, view_);
    return;
  }
  if (key == ShellKey::Left || key == ShellKey::Down) {
    if (!repeat) router_->HoldKey(visual::kBrakePedal, down, view_);
    return;
  }
  if (!down || repeat) return;
  switch (key) {
    case ShellKey::Digit1: SelectTab(Tab::Road); break;
    case ShellKey::Digit2: SelectTab(Tab::Space); break;
    case ShellKey::Digit3: SelectTab(Tab::Clicker); break;
    case ShellKey::G:
      // The road tab is opened first, so the garage is toggled where the player can see it. If
      // that tab is already open, SelectTab changes nothing.
      SelectTab(Tab::Road);
      router_->Press(visual::kGarageToggle);
      break;
    case ShellKey::Escape:
      // Escape closes one thing per press, starting with what lies on top: the house ad, then the
      // sync cards, then a save card, and last the scene's own topmost panel.
      if (houseAds_ && houseAds_->showing()) houseAds_->Close();
      else if (sync_->Escape()) {
      }
      else if (cards_.card != SaveCardsModel::Card::None && cards_.cancel) {
        // A copy: cancelling replaces the cards, and with them the function that is running.
        const std::function<void()> cancel = cards_.cancel;
        cancel();
      }
      else router_->PressTopmostClose(view_);
      break;
    case ShellKey::M: host_.settings().Change([](Settings& s) { s.muted = !s.muted; }); break;
    case ShellKey::Q:
      if (ctrl) quit_ = true;
      break;
    case ShellKey::F11: SetFullscreen(!host_.settings().get().fullscreen); break;
    case ShellKey::F3: router_->Press(visual::kDebugSwitch); break;
    // Only a wish is noted here; the key handler itself takes no picture.
    case ShellKey::F12: screenshotWanted_ = true; break;
    case ShellKey::S:
      if (ctrl) SaveNow("Ctrl+S");
      break;
    default: break;
  }
}

void Shell::Focus(bool focused) {
  // A key or button held as the focus goes never reports its release.
  if (!focused) {
    router_->ReleaseAll();
    mouseDown_ = false;
  }
  // The host is told in both directions, but held input is let go only on losing focus, so that a
  // pedal does not stay down while another window has the keyboard.
  host_.Focus(focused);
}

void Shell::Background(bool hidden, double missedSeconds) {
  // Going hidden lifts the pointers and pauses the game. Coming back turns the missed time into
  // steps for CatchUp, and the game stays paused until those have run.
  if (hidden) {
    router_->ReleaseAll();
    mouseDown_ = false;
    host_.Pause(true);
    return;
  }
  // Negative or zero time counts as none, and a long absence is cut to the limit. At ten steps a
  // second, 0.25 s becomes 2 steps and the remaining part of a step is dropped.
  const double missed = missedSeconds > 0 ? std::min(missedSeconds, kMaxCatchUpSeconds) : 0;
  // A stretch of whole tenths is that many steps, whatever the rounding of the division. A
  // return before the last stretch was caught up adds the new one to what is left.
  const auto steps = static_cast<long long>(std::floor(missed * kCatchUpStepsPerSecond + 1e-6));
  const auto most = static_cast<long long>(kMaxCatchUpSeconds * kCatchUpStepsPerSecond);
  // The cap applies to the sum, so several absences in a row cannot pile up more than one full
  // stretch.
  catchUpLeft_ = std::min(most, catchUpLeft_ + steps);
  // The total is set to what is left now, so after a second absence the progress bar starts again
  // from empty.
  catchUpTotal_ = catchUpLeft_;
  if (missedSeconds > kMaxCatchUpSeconds)
    Log("The game ran no frames for " + std::to_string(static_cast<long long>(missedSeconds)) + " s; the first " +
        std::to_string(static_cast<long long>(kMaxCatchUpSeconds)) + " s are caught up, the rest is time away");
  // The game comes back once it has caught up; with nothing to run, at once, as a window
  // restored within a tenth of a second does.
  if (catchUpLeft_ == 0) host_.Pause(false);
}

// The share of the stretch already run: with 600 steps in total and 450 left it is 0.25. With no
// stretch at all it is 1, which also avoids dividing by zero.
float Shell::catchUpProgress() const {
  if (catchUpTotal_ <= 0) return 1;
  return static_cast<float>(catchUpTotal_ - catchUpLeft_) / static_cast<float>(catchUpTotal_);
}

// Runs missed steps until the time budget is used up, then returns so that the window can draw its
// progress bar. Update calls it again on later frames until nothing is left, and the last call
// takes the game out of its pause.
void Shell::CatchUp(double budgetSeconds) {
  if (!catchingUp()) return;
  // At least a millisecond is allowed, and the do-while runs one step before looking at the clock,
  // so a budget of zero or less still makes progress.
  const double until = platform_.WallSeconds() + std::max(0.001, budgetSeconds);
  // Every step runs the game's rules as a frame does; what only the screen shows of them (the
  // effects, the particles, the road's notice) follows once a slice, the time it covered at once:
  // nobody sees the steps in between, and they were most of a step's cost.
  float ran = 0;
  do {
    Step(kCatchUpStep, false);
    ran += kCatchUpStep;
    --catchUpLeft_;
  } while (catchUpLeft_ > 0 && !host_.finished() && platform_.WallSeconds() < until);
  Present(ran);
  // Nobody heard the time away: its sounds are not played late, all at once.
  effects_.TakeCues();
  // Steps remain for the next call, so the pause and the counters are left as they are.
  if (catchUpLeft_ > 0 && !host_.finished()) return;
  // Cleared before the game resumes, so that input is taken again and the bar disappears even if
  // Pause throws.
  catchUpLeft_ = catchUpTotal_ = 0;
  if (host_.finished()) return;
  try {
    host_.Pause(false);
  } catch (const std::exception& e) {
    Log(std::string("Coming back did not run: ") + e.what());
  }
}

void Shell::FullscreenChanged(bool on) {
  // The window reports a change that has already happened, so only the setting is brought into
  // line. The comparison skips a change that SetFullscreen has itself recorded.
  if (host_.settings().get().fullscreen != on) host_.settings().Change([on](Settings& s) { s.fullscreen = on; });
}

void Shell::SaveNotKept(const std::string& why) {
  Log("The save was not kept: " + why);
  // A "Saved" showing or waiting for it was wrong: it goes, and the failure shows at once.
  std::erase_if(notices_, [](const WaitingNotice& n) { return !n.error && n.text == "Saved"; });
  if (!model_.noticeIsError && model_.notice == "Saved") model_.notice.clear();
  Notice("Could not save", true);
}

// Choosing the open tab again returns at once, so a pedal held at that moment is not let go.
void Shell::SelectTab(Tab tab) {
  if (tab == tab_) return;
  tab_ = tab;
  // Pointers held on the old canvas are lifted: the player can no longer see what they hold.
  router_->ReleaseAll();
  // The constructor turns this number back into a tab, with 1 for Space and 2 for Clicker, so the
  // values of Tab must keep that meaning.
  host_.settings().Change([tab](Settings& s) { s.lastTab = static_cast<int>(tab); });
  Log(std::string("Tab: ") + (tab == Tab::Road ? "road" : tab == Tab::Space ? "space" : "clicker"));
}

void Shell::SetFullscreen(bool on) {
  // The setting follows only when the platform agreed; after a refusal the switch goes on showing
  // the window as it is.
  if (platform_.SetFullscreen(on)) host_.settings().Change([on](Settings& s) { s.fullscreen = on; });
}

// Shows a notice at once when the place is free, and otherwise queues it. The checks for equal
// words come before the queueing, so repeated presses of Ctrl+S do not line up a row of "Saved".
void Shell::Notice(std::string text, bool error, float seconds) {
  // A notice may ask for longer than the usual time but not for less: 4.5 s is honoured where it
  // exceeds kNoticeSeconds, while 0 means the usual time.
  const float shown = std::max(Chrome::kNoticeSeconds, model_.noticeSeconds);
  const bool showing = !model_.notice.empty() && model_.noticeAge <= shown;
  // The same words again say nothing new: the one showing (or waiting) stands for them.
  if (showing && notices_.empty() && model_.notice == text && model_.noticeIsError == error) {
    // The age is wound back to at most 0.18 s, so the notice stays for nearly its full time again
    // without starting over from zero.
    model_.noticeAge = std::min(model_.noticeAge, 0.18f);
    return;
  }
  if (!notices_.empty() && notices_.back().text == text && notices_.back().error == error) return;
  if (showing) {
    // A few at most wait; a burst beyond that drops the oldest waiting, never the newest.
    if (notices_.size() >= kMaxWaitingNotices) notices_.pop_front();
    notices_.push_back({std::move(text), error, seconds});
    return;
  }
  model_.notice = std::move(text);
  model_.noticeIsError = error;
  model_.noticeSeconds = seconds > 0 ? seconds : Chrome::kNoticeSeconds;
  model_.noticeAge = 0;
}

bool Shell::SaveNow(const char* why) {
  bool saved = false;
  try {
    // The host can answer false or throw. Both end in the same error notice, but a throw also
    // leaves its reason in the log.
    saved = host_.SaveNow();
  } catch (const std::exception& e) {
    Log(std::string("The save failed: ") + e.what());
  }
  Log(std::string(saved ? "Saved the game" : "Could not save the game") + " (" + why + ")");
  Notice(saved ? "Saved" : "Could not save", !saved);
  return saved;
}

void Shell::Update(float dt) {
  // While time is caught up, the frame's own dt is not used. Each call spends one slice on the
  // missed steps, and the timing below is skipped so that the slice does not distort updateMs_.
  if (catchingUp()) {
    CatchUp(kCatchUpSliceSeconds);
    return;
  }
  const double start = platform_.WallSeconds();
  if (!Step(dt)) return;
  const float ms = static_cast<float>((platform_.WallSeconds() - start) * 1000.0);
  // A running average in which each frame counts for a tenth: from 2 ms, one frame of 12 ms moves
  // it to 3. Draw smooths drawMs_ in the same way.
  updateMs_ += (ms - updateMs_) * 0.1f;
}

// One step of the game, for a normal frame and for catching up alike. False means there was
// nothing to run, because the game has finished or has no scene. CatchUp passes present as false
// and calls Present itself once per slice.
bool Shell::Step(float dt, bool present) {
  // Scripts run before the game moves, so a command due on frame 0 acts on the scene as it was
  // first loaded. If a command ends the game, the check below sees it in the same step.
  if (!script_.empty()) RunScript(frameIndex_);
  tooltip_.Advance(dt);
  if (host_.finished()) {
    quit_ = true;
    return false;
  }
  if (!host_.scene()) return false;  // the scene failed to load: the window says so, once is enough
  try {
    // While the player chooses between two games, the game waits; the choice's answer still comes.
    if (sync_->holdsGame()) {
      // A step of zero lets the answer of the sync arrive without moving the game's own time.
      host_.sync().Update(0);
    } else {
      host_.Frame(dt);
    }
  } catch (const std::exception& e) {
    // A throw from the frame is logged and the shell carries on: the frame still counts, so
    // scripts and notices do not get stuck on it.
    Log(std::string("The frame did not run: ") + e.what());
  }
  // Steps run while catching up are counted too, so a script's frame numbers mean steps of the
  // game, not pictures drawn.
  ++frameIndex_;
  clock_ += static_cast<double>(dt);
  if (present) Present(dt);
  if (houseAds_) houseAds_->Tick(dt);
  // A notice that is held back by the road's own keeps its age, so it still gets its full time
  // once the place is free.
  if (!model_.noticeHeld) model_.noticeAge += dt;
  if (!notices_.empty() && model_.noticeAge > std::max(Chrome::kNoticeSeconds, model_.noticeSeconds)) {
    WaitingNotice next = std::move(notices_.front());
    notices_.pop_front();
    // Emptying the text marks the place as free, so Notice shows the waiting one directly instead
    // of putting it back in the queue.
    model_.notice.clear();
    Notice(std::move(next.text), next.error, next.seconds);
  }
  return true;
}

// Moves on what is only seen: effects, view animations and whether the road's notice holds the
// place. dt may cover many steps at once when it comes from CatchUp.
void Shell::Present(float dt) {
  // The road's own notice shares the place: while it shows, the window's notices wait their turn.
  model_.noticeHeld = false;
  if (engine::Scene* scene = host_.scene(); scene && !host_.finished()) {
    effects_.Update(*scene, dt);
    view_.Advance(*scene, dt);
    if (tab_ == Tab::Road)
      for (const engine::GameObject* notice : scene->FindAllByName("StopNotice"))
        if (notice->activeInHierarchy()) model_.noticeHeld = true;
  }
}

// Copies what the panels show into model_ just before a frame is painted, so that the drawing code
// reads one model instead of asking the host, the ads and the sync panel.
void Shell::RefreshModel() {
  model_.tab = tab_;
  sync_->Refresh();
  model_.syncStatus = sync_->RowStatus();
  const Settings& settings = host_.settings().get();
  for (std::size_t i = 0; i < panelSettings_.size(); ++i) {
    const core::SettingRow& row = *panelSettings_[i];
    SettingsRowModel& shown = model_.settings[i];
    // shownOff turns a switch around for settings whose caption says the opposite of the stored
    // value: a stored 1 then shows as off, and 0 as on.
    if (shown.isSwitch) shown.on = (row.Get(settings) != 0) != row.shownOff;
    else shown.value = row.ValueCaption(settings);
  }
  model_.updateMs = updateMs_;
  model_.drawMs = drawMs_;
  model_.fps = fps_;
  model_.adShowing = houseAds_ && houseAds_->showing();
  model_.adSecondsLeft = houseAds_ ? houseAds_->secondsLeft() : 0;
  model_.adCreative = houseAds_ ? houseAds_->creative() : 0;
}

// Paints one frame and rebuilds the hit targets with it. Scripts also call it between updates, so
// it must not advance the game. Later layers lie over earlier ones, which decides both what is
// seen and what a tap reaches.
void Shell::Draw() {
  const double start = platform_.WallSeconds();
  RefreshModel();
  tooltipShown_.clear();
  // The platform says which screen it draws for as it begins the frame.
  Painter& output = platform_.BeginFrame();
  ScreenPainter painter(output, screen_ ? screen_->MinTextUnits() : 0);
  view_.BeginFrame();
  router_->Hover(mouse_, view_);
  const bool hand = router_->interaction().overControl;
  // The platform is told only when the cursor changes, not on every frame.
  if (hand != handCursor_) {
    handCursor_ = hand;
    platform_.SetHandCursor(hand);
  }
  ArtContext ctx{painter, images_, effects_, router_->interaction(), clock_,
                 tab_ == Tab::Space ? palette::kSpaceTop : palette::kSkyHorizon};
  ctx.screen = screen();
  const Box whole = screen_ ? screen_->visible() : Box{0, 0, kCanvasWidth, kCanvasHeight};
  engine::Scene* scene = host_.finished() ? nullptr : host_.scene();
  FuelWarning::Read(ctx);
  // Emptied even when there is no scene to refill it from, so that no address of an object from an
  // earlier scene stays in it.
  adWaits_.clear();
  if (scene) {
    adWaits_ = AdCaptions::For(*scene, houseAds_);
    ctx.captions = &adWaits_;
  }
  if (scene) {
    // The order is that of the layers: the tab's canvas, the tab bar, the scene's overlay, the
    // save cards, the sync cards and the house ad on top. Moving a call changes what covers what.
    view_.DrawCanvas(ctx, *scene, tab_);
    Chrome::TabBar(ctx, view_, *scene, model_);
    ctx.surface = palette::kSkyHorizon;
    view_.DrawOverlay(ctx, *scene);
    SaveCards::Draw(ctx, view_, cards_);
    SyncCards::Draw(ctx, view_, sync_->model());
    Chrome::HouseAd(ctx, view_, model_);
  } else {
    painter.FillRect(whole, palette::kSpaceTop);
    WidgetArt::Caption(ctx, "The game could not load its scene.\n" + options_.logHint,
                       {160, 400, 1600, 280}, 56, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  }
  Chrome::Notice(ctx, model_);
  // Comes after the layers because it asks the view what lies under the pointer, and this frame's
  // targets must be there to answer.
  if (scene) DrawTooltip(ctx);
  if (catchUpTotal_ > 0) DrawCatchUp(ctx);
  // Kept after the frame has ended, since Layout reports these texts later, when the painter is
  // gone.
  textsShown_ = painter.TakeTexts();
  platform_.EndFrame();
  const float ms = static_cast<float>((platform_.WallSeconds() - start) * 1000.0);
  drawMs_ += (ms - drawMs_) * 0.1f;
}

void Shell::DrawTooltip(ArtContext& ctx) {
  const std::optional<Point> at = tooltip_.At();
  if (!at) return;
  const HitTarget* hit = view_.HitAt(*at);
  // A blocker or a target without an object means something covers the text, so no tooltip shows
  // through it.
  if (!hit || hit->blocker || !hit->object) return;
  const auto* text = hit->object->GetComponent<engine::Text>();
  if (!text) return;
  // The lines are worked out again only when the text or the amount behind it changes. Both are
  // compared, since an amount can move while its shortened text stays the same.
  if (text->text != tooltipText_ || text->text.amount() != tooltipAmount_) {
    tooltipText_ = text->text;
    tooltipAmount_ = text->text.amount();
    tooltipLines_ = AmountTooltip::LinesFor(tooltipText_, tooltipAmount_);
  }
  if (tooltipLines_.empty()) return;
  Chrome::Tooltip(ctx, *at, tooltipLines_);
  tooltipShown_ = tooltipLines_;
  // The finger that asked for the full value was reading, not tapping.
  if (const auto finger = tooltip_.LongPressFinger()) router_->CancelTap(*finger);
}

void Shell::DrawCatchUp(ArtContext& ctx) {
  // Over everything, and taking every pointer: the game is running the time away.
  const Box whole = ctx.screen ? ctx.screen->visible() : Box{0, 0, kCanvasWidth, kCanvasHeight};
  view_.AddBlocker(whole, true);
  ctx.painter.FillRect(whole, Rgba{0x0E, 0x12, 0x20, 0xB0});
  WidgetArt::Caption(ctx, "Catching up on the time away", {360, 420, 1200, 90}, 52, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  const Box bar{560, 540, 800, 36};
  ctx.painter.FillRoundedRect(bar, 18, Rgba{0xFF, 0xFF, 0xFF, 0x40});
  // The width does not go below 36, twice the corner radius of 18, so the rounded ends fit even at
  // the start. At a quarter done it is 200 of 800 units.
  ctx.painter.FillRoundedRect({bar.x, bar.y, std::max(36.0f, bar.w * catchUpProgress()), bar.h}, 18, palette::kGo);
}

// Quitting, copying, pasting and restoring: what a player does now and then.
LONGHAUL_SIZE_OPTIMISED_BEGIN

void Shell::Finish() {
  // Held controls are let go while the scene still exists, because quitting tears down the objects
  // they point to.
  router_->ReleaseAll();
  // The quit hook, then the teardown: the disable hooks save.
  try {
    host_.Quit();
  } catch (const std::exception& e) {
    Log(std::string("Closing the game failed: ") + e.what());
  }
}

// Drops what refers to the scene about to go: held pointers, the addresses in adWaits_ and the
// open cards. Call it before the host loads another game. It also destroys the card callbacks, so
// a caller reached through one must first copy what it still needs.
void Shell::BeforeReplacingScene() {
  router_->ReleaseAll();
  adWaits_.clear();
  cards_ = {};
}

// Shows a card that only tells and can be closed. The texts are taken by value, so they survive
// the reset of cards_ even if they came from it, and the reset removes an earlier question's
// confirm callback.
void Shell::Refuse(std::string title, std::string reason) {
  cards_ = {};
  cards_.card = SaveCardsModel::Card::Refused;
  cards_.title = std::move(title);
  cards_.message = std::move(reason);
  cards_.cancel = [this] { cards_ = {}; };
}

void Shell::CopySave() {
  // Where the copy went is a longer read.
  constexpr float kLong = 4.5f;
  std::string text;
  try {
    text = host_.ExportSaveText();
  } catch (const std::exception& e) {
    Log(std::string("The save could not be copied: ") + e.what());
    Notice("Could not copy the save", true);
    return;
  }
  std::string clipboardError;
  // A refused clipboard does not end the copy: the text may still reach the player as a file, and
  // the notice at the end says which of the two worked.
  const bool onClipboard = platform_.SetClipboardText(text, clipboardError);
  if (!onClipboard) Log("The clipboard refused the save: " + clipboardError);
  // A copy of a save whose file was damaged carries defaults, and would pass them on if pasted.
  const std::string fellBack = SaveTransfer::FellBackWarning(services::DataController::FellBackAtLastLoad());
  if (options_.saveFileRow) {
    // The file has a row of its own: the copy is the clipboard's alone.
    if (!onClipboard) {
      Notice("Could not copy the save", true);
      return;
    }
    Log("Copied the save to the clipboard");
    if (!fellBack.empty()) Notice("Save copied, but " + fellBack, true, kLong);
    else Notice("Save copied", false);
    return;
  }
  try {
    const std::string where = platform_.HandOverSaveText(text);
    Log("Copied the save " + std::string(onClipboard ? "to the clipboard and " : "") + "to " + where);
    if (!fellBack.empty()) {
      Log("The copied save warns: " + fellBack);
      Notice("Save copied, but " + fellBack, true, kLong);
    } else {
      Notice(std::string(onClipboard ? "Save copied, and written to " : "Save written to ") + where, false, kLong);
    }
  } catch (const std::exception& e) {
    Log(std::string("The save text was not written to a file: ") + e.what());
    // The file failed, but if the clipboard has the text the player does have a copy, so the
    // notice is then not an error. Only when both failed does it say the save could not be copied.
    Notice(onClipboard ? "Save copied (no file: " + std::string(e.what()) + ")" : "Could not copy the save", !onClipboard, kLong);
  }
}

void Shell::DownloadSave() {
  constexpr float kLong = 4.5f;
  try {
    const std::string text = host_.ExportSaveText();
    const std::string fellBack = SaveTransfer::FellBackWarning(services::DataController::FellBackAtLastLoad());
    // The text goes to the platform alone and the clipboard is left as it was. A failure in the
    // export or the handing over ends in the same notice.
    const std::string where = platform_.HandOverSaveText(text);
    Log("Offered the save as " + where);
    if (!fellBack.empty()) Notice("Save offered, but " + fellBack, true, kLong);
    else Notice("Save offered as " + where, false, kLong);
  } catch (const std::exception& e) {
    Log(std::string("The save could not be offered as a file: ") + e.what());
    Notice("Could not offer the save as a file", true);
  }
}

// Only asks. The answer comes through Pasted, possibly some time later, so nothing may be assumed
// here about the text or about the scene still being there.
void Shell::PasteSave() { platform_.AskForClipboardText(); }

void Shell::Pasted(std::string text) {
  // An answer that comes after the game closed, or while its scene is gone, has nowhere to go.
  if (!host_.scene() || host_.finished()) return;
  // "Enter a code" asked for it.
  if (sync_->TakeText(text)) return;
  // Blank text gets a card of its own that explains how to copy a save, rather than the message
  // for a damaged one.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    Refuse("Nothing to paste", "The clipboard holds no text. Copy a save first (one line that starts with LH1:), or drop its .txt file on " +
                                   options_.dropTarget + ".");
    return;
  }
  AskToReplaceWith(std::move(text));
}

// Takes a file from a drop or the file chooser. The platform reads it and supplies the wording of
// a refusal, and a text that was read goes through the same question as a paste.
void Shell::FileGiven(const std::string& name) {
  if (!host_.scene() || host_.finished()) return;
  Platform::GivenFile file = platform_.ReadGivenFile(name);
  if (!file.read) {
    Log("A dropped file was not read: " + file.refusal);
    Refuse(std::move(file.refusalTitle), std::move(file.refusal));
    return;
  }
  Log("A file was dropped on " + options_.dropTarget + ": " + name);
  AskToReplaceWith(std::move(file.text), true);
}

// Decodes the text for its facts and asks before anything is replaced. The text waits in
// pastedText_ until the player answers: confirming uses it and cancelling clears it. fromFile only
// changes the wording of the notice afterwards.
void Shell::AskToReplaceWith(std::string text, bool fromFile) {
  SaveTransfer::Preview found;
  try {
    // The whole text is decoded here, so a damaged one is refused before the player is asked, with
    // the present game untouched.
    found = SaveTransfer::Inspect(text, SaveTransfer::RankNames());
  } catch (const services::SaveTextError& e) {
    Log(std::string("The text is not a save: ") + e.what());
    Refuse("This is not a save the game can read", NothingChanged(e.what()));
    return;
  }
  pastedText_ = std::move(text);
  pastedFromFile_ = fromFile;
  cards_ = {};
  cards_.card = SaveCardsModel::Card::Question;
  cards_.title = "Replace your game with this save?";
  cards_.facts = {{"Money", found.money},
                  {"Road distance", found.roadDistance},
                  {"Ship distance", found.shipDistance},
                  {"Clicker rank", found.clickerRank},
                  {"Tap level", found.tapLevel}};
  if (!found.atDefaults.empty()) cards_.facts.push_back({"As a new game", SaveTransfer::PartsList(found.atDefaults)});
  // The message has to match what the host can do: without a state folder no restore point is
  // kept, and the player must know that before confirming.
  cards_.message = options_.stateDir.empty() ? "Your game as it is now will be lost."
                                             : "Your game as it is now is kept as a restore point first.";
  cards_.confirmCaption = "Replace game";
  cards_.confirm = [this] { ApplyPaste(); };
  cards_.cancel = [this] {
    cards_ = {};
    pastedText_.clear();
  };
}

void Shell::ApplyPaste() {
  // The text is moved into a local and the member cleared, so it is used once and a large string
  // does not linger after the import.
  const std::string text = std::move(pastedText_);
  const bool fromFile = pastedFromFile_;
  pastedText_.clear();
  // Must come before the import, which destroys the objects that held pointers and adWaits_ refer
  // to.
  BeforeReplacingScene();
  try {
    host_.ImportSaveText(text);
    Log("Replaced the game with a pasted save");
    Notice(fromFile ? "Save file opened" : "Save pasted", false);
  } catch (const services::SaveTextError& e) {
    // A text that is refused gets the card saying nothing was changed. Other failures get only a
    // notice, which makes no such promise.
    Refuse("This is not a save the game can read", NothingChanged(e.what()));
  } catch (const std::exception& e) {
    Log(std::string("The pasted save was not loaded: ") + e.what());
    Notice("Could not load the pasted save", true);
  }
}

// Builds the list afresh from the host each time it opens, so points kept since the last look are
// included. If reading fails, the card still opens and shows the reason in place of the rows.
void Shell::OpenRestorePoints() {
  cards_ = {};
  cards_.card = SaveCardsModel::Card::RestoreList;
  cards_.cancel = [this] { cards_ = {}; };
  try {
    for (const auto& point : host_.RestorePoints()) {
      SaveCardsModel::Point row;
      row.time = LocalTime(point.time);
      row.reason = Capitalised(point.reason);
      row.money = SaveTransfer::Money(point.money);
      row.distance = SaveTransfer::RoadDistance(point.distance);
      row.ship = SaveTransfer::ShipDistance(point.shipDistance);
      row.level = SaveTransfer::RankName(point.clickerLevel, SaveTransfer::RankNames());
      row.readable = point.readable;
      // The lambda takes its own copies of the name and the row, as both are gone after this pass
      // of the loop. The row is copied before choose is set, so the copy carries no callback of
      // its own.
      row.choose = [this, name = point.name, row] { AskRestore(name, row); };
      cards_.points.push_back(std::move(row));
    }
  } catch (const std::exception& e) {
    // Rows gathered before the failure are dropped, so the card does not show a partial list
    // beside an error.
    cards_.points.clear();
    cards_.listError = e.what();
  }
}

void Shell::AskRestore(const std::string& name, const SaveCardsModel::Point& shown) {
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
  // Cancelling leads back to the list, not out of the cards, so the player can pick another point.
  cards_.cancel = [this] { OpenRestorePoints(); };
}

void Shell::ApplyRestore(const std::string& name, const std::string& when) {
  // The references may point into the confirm callback held by cards_, which the next call
  // destroys. Without these copies the name would be gone before Restore uses it.
  const std::string pointName = name, time = when;
  BeforeReplacingScene();
  try {
    host_.Restore(pointName);
    Log("Restored the game from the restore point " + pointName);
    Notice("Restored the game from " + time, false);
  } catch (const std::exception& e) {
    Log("The restore point " + pointName + " was not restored: " + e.what());
    // A card rather than a notice, because the reason may be long and the player has to choose
    // something else.
    Refuse("This restore point cannot be restored", NothingChanged(e.what()));
  }
}

LONGHAUL_SIZE_OPTIMISED_END

}  // namespace longhaul::frontend
