#include "host/CommandTable.h"

#include "host/GameHost.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/AdService.h"
#include "engine/Addressing.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/RawImage.h"
#include "engine/SizeOptimised.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "game/core/RecordJson.h"
#include "game/core/StorageService.h"
#include "game/core/TimestampText.h"
#include "game/core/PlayerSettings.h"
#include "game/core/SettingRows.h"
#include "game/persistence/DataController.h"
#include "game/persistence/SaveText.h"
#include "host/SyncCommand.h"
#include "sync/client/SyncClient.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::host {

using json = nlohmann::ordered_json;

namespace {

// Bounds how long one command can run. At the default frame time the limit is about 19 days of
// game time.
constexpr std::int64_t kMaxFramesPerCommand = 100'000'000;

json Ok() { return json{{"ok", true}}; }
json OkValue(json value) { return json{{"ok", true}, {"value", std::move(value)}}; }

// Returns a reference into the command, with no copy, so it is valid only as long as the command
// is and must not be taken from a temporary. A missing entry and one of another type give the same
// error; an empty text passes.
const std::string& RequireString(const json& command, const char* key) {
  auto it = command.find(key);
  if (it == command.end() || !it->is_string())
    throw CommandError(std::string("\"") + key + "\" must be a text");
  return it->get_ref<const std::string&>();
}

// Collects the names passed over on the way, so that a failed search can list the records that do
// exist. The match is exact, with upper and lower case distinct.
std::shared_ptr<model::Record> RecordByName(std::string_view name) {
  std::string names;
  for (const services::StorageService::Slot& slot : services::StorageService::Slots()) {
    if (slot.recordName == name) return slot.get();
    names += (names.empty() ? "" : ", ") + std::string(slot.recordName);
  }
  throw CommandError("no record named \"" + std::string(name) + "\" (" + names + ")");
}

// The target of get and set. The record is held by shared_ptr, so it stays alive while the field's
// accessors are used on it.
struct FieldPath {
  std::shared_ptr<model::Record> record;
  const model::FieldInfo* field = nullptr;  // null: the whole record
};

// Splits at the first dot: "ModelMoney._money" gives the record ModelMoney and the field _money,
// and a later dot would belong to the field name. Without a dot the search returns npos, substr
// takes the whole text, and field stays null to mean the whole record.
FieldPath ParseFieldPath(const std::string& path) {
  const auto dot = path.find('.');
  FieldPath out;
  out.record = RecordByName(std::string_view(path).substr(0, dot));
  if (dot == std::string::npos) return out;
  const std::string fieldName = path.substr(dot + 1);
  out.field = out.record->Schema().Find(fieldName);
  if (!out.field)
    throw CommandError(std::string(out.record->Schema().recordName) + " has no field \"" + fieldName + "\"");
  return out;
}

json Vec(engine::Vector3 v) {
  return json::array({model::NumberToJson(v.x), model::NumberToJson(v.y), model::NumberToJson(v.z)});
}

json ColorJson(engine::Color c) {
  return json::array({model::NumberToJson(c.r), model::NumberToJson(c.g), model::NumberToJson(c.b),
                      model::NumberToJson(c.a)});
}

// Tells an absent pointer from a bad one: absent gives nullopt and the caller chooses, while a
// text, a fraction or a number out of range is an error. The range is tested on 64 bits before the
// narrowing, so 4294967297 is refused instead of turning into pointer 1.
std::optional<int> OptionalPointer(const json& command) {
  auto it = command.find("pointer");
  if (it == command.end()) return std::nullopt;
  if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 1'000'000)
    throw CommandError("\"pointer\" must be a whole number from 0 to 1000000");
  return static_cast<int>(it->get<std::int64_t>());
}

engine::UtcTime ParseClock(const std::string& text) {
  try {
    return core::ParseUniversalSortable(text);
  } catch (const core::TimestampFormatError& e) {
    throw CommandError(e.what());
  }
}

json Help(GameHost& host, const json&) {
  json lines = json::array();
  for (const std::string& line : host.commands().HelpLines()) lines.push_back(line);
  return OkValue(std::move(lines));
}

// Both entries are optional: a bare frames command runs one frame of 1/60 s. With n 600 and the
// default dt the game moves on by about 10 s. An n of 0 runs nothing and just reports the frame
// count.
json Frames(GameHost& host, const json& command) {
  std::int64_t n = 1;
  if (auto it = command.find("n"); it != command.end()) {
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > kMaxFramesPerCommand)
      throw CommandError("\"n\" must be a whole number from 0 to " + std::to_string(kMaxFramesPerCommand));
    n = it->get<std::int64_t>();
  }
  float dt = 1.0f / 60.0f;
  if (auto it = command.find("dt"); it != command.end()) {
    // isfinite is needed for NaN, which a command built in code can carry: both range tests would
    // be false for it and let it through. A dt of 0 is allowed and gives frames in which no time
    // passes.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 || it->get<double>() > 3600)
      throw CommandError("\"dt\" must be a number of seconds from 0 to 3600");
    dt = static_cast<float>(it->get<double>());
  }
  for (std::int64_t i = 0; i < n; ++i) host.Frame(dt);
  return json{{"ok", true}, {"frame", host.engine().time().frameCount}};
}

json Get(GameHost&, const json& command) {
  const FieldPath fp = ParseFieldPath(RequireString(command, "path"));
  if (!fp.field) return OkValue(model::RecordToJson(*fp.record));
  return OkValue(model::FieldToJson(fp.field->get(*fp.record)));
}

json Set(GameHost& host, const json& command) {
  const FieldPath fp = ParseFieldPath(RequireString(command, "path"));
  if (!fp.field) throw CommandError("set needs a field path such as ModelMoney._money");
  auto it = command.find("value");
  if (it == command.end()) throw CommandError("set needs a \"value\"");
  try {
    fp.field->set(*fp.record, model::FieldFromJson(*it, fp.field->type, fp.field->name));
  } catch (const std::invalid_argument& e) {
    throw CommandError(e.what());
  }
  host.sync().MarkChanged();
  return Ok();
}

json TextOf(GameHost& host, const json& command) {
  engine::GameObject& object = host.Resolve(RequireString(command, "path"));
  auto* text = object.GetComponent<engine::Text>();
  if (!text) throw CommandError(object.Path() + " is not a label");
  return OkValue(text->text);
}

// The answer depends on the components: path, active and position are always there, the other
// entries only where a component supplies them. An object may carry several, so where two write
// the same key the later block wins, as with interactable and plays.
json ControlOf(GameHost& host, const json& command) {
  engine::GameObject& o = host.Resolve(RequireString(command, "path"));
  json state{{"path", o.Path()}, {"active", o.activeInHierarchy()}, {"position", Vec(o.position())}};
  if (auto* b = o.GetComponent<engine::Button>()) state["interactable"] = b->interactable;
  if (auto* t = o.GetComponent<engine::Toggle>()) {
    state["interactable"] = t->interactable;
    state["isOn"] = t->isOn();
  }
  if (auto* s = o.GetComponent<engine::Slider>()) {
    state["interactable"] = s->interactable;
    state["value"] = model::NumberToJson(s->value());
  }
  if (auto* i = o.GetComponent<engine::Image>()) {
    state["fill"] = model::NumberToJson(i->fillAmount());
    state["color"] = ColorJson(i->color);
  }
  if (auto* r = o.GetComponent<engine::RawImage>()) {
    state["uv"] = json::array({model::NumberToJson(r->uvRect.x), model::NumberToJson(r->uvRect.y),
                               model::NumberToJson(r->uvRect.width), model::NumberToJson(r->uvRect.height)});
    if (!state.contains("color")) state["color"] = ColorJson(r->color);
  }
  if (auto* f = o.GetComponent<engine::FeedbackPlayer>()) state["plays"] = f->plays();
  if (auto* p = o.GetComponent<engine::ParticleSystem>()) state["plays"] = p->plays();
  if (auto* t = o.GetComponent<engine::Text>()) state["text"] = t->text;
  return OkValue(state);
}

// Accepted input that will change nothing, as the object stands now, says why: a script that
// forgot to open a panel first can tell.
json Accepted(json answer, const engine::GameObject& object, bool interactable = true) {
  // Inactive is reported first: on a hidden object the state of the control doesn't matter yet.
  // The answer keeps "ok" true, because the input was taken.
  if (!object.activeInHierarchy()) answer["ignored"] = "inactive";
  else if (!interactable) answer["ignored"] = "not interactable";
  return answer;
}

// An object that is no button is an error, not a click without effect. "ignored" reflects the
// state at the time of the command; the click itself lands in the next frame, when that state may
// differ.
json Click(GameHost& host, const json& command) {
  const std::string& path = RequireString(command, "path");
  engine::GameObject& object = host.Resolve(path);
  const auto* button = object.GetComponent<engine::Button>();
  if (!button) throw CommandError(object.Path() + " is not a button");
  host.Click(path);
  return Accepted(Ok(), object, button->interactable);
}

// The pointer number in the answer is what a later pointer_up can use. It matters when none was
// given, since the host then picks one.
json PointerDown(GameHost& host, const json& command) {
  const std::string& path = RequireString(command, "path");
  const int id = host.PointerDown(path, OptionalPointer(command));
  return Accepted(json{{"ok", true}, {"pointer", id}}, host.Resolve(path));
}

// Takes a pointer, a path or both. The path may be left out only when a pointer names what to
// release; then it stays empty and the host goes by the pointer.
json PointerUp(GameHost& host, const json& command) {
  const std::optional<int> pointer = OptionalPointer(command);
  std::string path;
  if (!pointer || command.contains("path")) path = RequireString(command, "path");
  if (pointer && !path.empty()) host.Resolve(path);
  const int id = host.PointerUp(path, pointer);
  return json{{"ok", true}, {"pointer", id}};
}

json ToggleCommand(GameHost& host, const json& command) {
  const std::string& path = RequireString(command, "path");
  engine::GameObject& object = host.Resolve(path);
  const auto* toggle = object.GetComponent<engine::Toggle>();
  if (!toggle) throw CommandError(object.Path() + " is not a toggle");
  auto it = command.find("value");
  if (it == command.end() || !it->is_boolean()) throw CommandError("toggle needs a \"value\" of true or false");
  host.Toggle(path, it->get<bool>());
  return Accepted(Ok(), object, toggle->interactable);
}

json SliderCommand(GameHost& host, const json& command) {
  const std::string& path = RequireString(command, "path");
  engine::GameObject& object = host.Resolve(path);
  const auto* slider = object.GetComponent<engine::Slider>();
  if (!slider) throw CommandError(object.Path() + " is not a slider");
  auto it = command.find("value");
  if (it == command.end() || !it->is_number()) throw CommandError("slider needs a numeric \"value\"");
  host.Slider(path, static_cast<float>(it->get<double>()));
  return Accepted(Ok(), object, slider->interactable);
}

json App(GameHost& host, const json& command) {
  const std::string& event = RequireString(command, "event");
  if (event == "pause") {
    host.Pause(true);
  } else if (event == "resume") {
    host.Pause(false);
  } else if (event == "focus_lost") {
    host.Focus(false);
  } else if (event == "focus_gained") {
    host.Focus(true);
  } else if (event == "quit") {
    host.Quit();
  } else {
    throw CommandError("unknown app event \"" + event + "\" (pause, resume, focus_lost, focus_gained, quit)");
  }
  return Ok();
}

// Takes three forms: "set" wins if both entries are there, "advance" moves the clock by a number
// of seconds, and a bare command only reads it. The answer is the resulting time in each form.
json ClockCommand(GameHost& host, const json& command) {
  engine::FakeClock& clock = *host.fakeClock();
  if (auto it = command.find("set"); it != command.end()) {
    if (!it->is_string()) throw CommandError("\"set\" must be a time such as \"2026-12-18 08:15:20Z\"");
    clock.Set(ParseClock(it->get<std::string>()));
  } else if (auto adv = command.find("advance"); adv != command.end()) {
    if (!adv->is_number() || !std::isfinite(adv->get<double>()))
      throw CommandError("\"advance\" must be a number of seconds");
    // Refused rather than carried out, where the clock would leave the span its time can hold.
    const long double target = static_cast<long double>(clock.UtcNow().time_since_epoch().count()) +
                               static_cast<long double>(adv->get<double>()) * 1e9L;
    // Worked out in floating point, since the count could overflow as a 64-bit integer: 1e12
    // seconds is 1e21 nanoseconds, and such an integer ends near 9.2e18. Both ends of the span are
    // allowed.
    if (!(target >= static_cast<long double>(core::EarliestTimestamp().time_since_epoch().count()) &&
          target <= static_cast<long double>(core::LatestTimestamp().time_since_epoch().count())))
      throw CommandError("advancing by " + adv->dump() + " s would take the clock outside the span it can hold, " +
                         core::FormatUniversalSortable(core::EarliestTimestamp()) + " to " +
                         core::FormatUniversalSortable(core::LatestTimestamp()));
    clock.AdvanceSeconds(adv->get<double>());
  } else if (command.size() > 1) {
    // The size counts "cmd" itself, so more than 1 means an entry that neither branch knew.
    throw CommandError("clock takes \"set\" or \"advance\"");
  }
  return OkValue(core::FormatUniversalSortable(clock.UtcNow()));
}

// Works without a scene, so that a script can read why loading one failed. Lines are taken, so a
// second call gives only newer ones.
json LogCommand(GameHost& host, const json&) { return OkValue(host.TakeLog()); }

json Tree(GameHost& host, const json&) {
  json out = json::array();
  for (engine::GameObject* o : host.scene()->Objects()) {
    json components = json::array();
    for (const auto& c : o->components()) components.push_back(std::string(c->TypeName()));
    out.push_back({{"path", o->Path()}, {"components", components}, {"active", o->activeInHierarchy()}});
  }
  return OkValue(std::move(out));
}

json Reload(GameHost& host, const json&) {
  host.Reload();
  return Ok();
}

json Seed(GameHost& host, const json& command) {
  auto it = command.find("value");
  // A JSON whole number without a minus sign parses as unsigned, so 7 passes while -1 and 7.0
  // don't. A command built in code must use an unsigned value, since a plain int is stored as
  // signed and refused.
  if (it == command.end() || !it->is_number_unsigned())
    throw CommandError("\"value\" must be a whole number from 0 up");
  host.engine().random().Seed(it->get<std::uint64_t>());
  return Ok();
}

// Each outcome is scripted for one of three requests: a show, a load or the start of the service.
// The message serves the failures alone; with the other outcomes it is checked to be a text and
// then left out.
json AdCommand(GameHost& host, const json& command) {
  using Outcome = engine::ScriptedAdService::Outcome;
  engine::ScriptedAdService* ads = host.scriptedAds();
  if (!ads) throw CommandError("this game's ad service takes no scripted outcomes");
  const std::string& next = RequireString(command, "next");
  std::optional<std::string> message;
  if (auto it = command.find("message"); it != command.end()) {
    if (!it->is_string()) throw CommandError("\"message\" must be a text");
    message = it->get<std::string>();
  }
  auto failure = [&message](const char* fallback) {
    return Outcome{Outcome::Kind::Fail, message.value_or(fallback)};
  };
  if (next == "completed") {
    ads->ScriptNextShow({Outcome::Kind::Succeed, {}});
  } else if (next == "skipped") {
    ads->ScriptNextShow({Outcome::Kind::Skip, {}});
  } else if (next == "undetermined") {
    ads->ScriptNextShow({Outcome::Kind::Undetermined, {}});
  } else if (next == "show_failed") {
    ads->ScriptNextShow(failure("The advert could not be shown"));
  } else if (next == "load_failed") {
    ads->ScriptNextLoad(failure("No advert to load"));
  } else if (next == "init_failed") {
    ads->ScriptNextInitialization(failure("The ad service could not start"));
  } else {
    throw CommandError("unknown advert outcome \"" + next +
                       "\" (completed, skipped, undetermined, show_failed, load_failed, init_failed)");
  }
  return Ok();
}

json ExportText(GameHost& host, const json&) { return OkValue(host.ExportSaveText()); }

json ImportText(GameHost& host, const json& command) {
  try {
    host.ImportSaveText(RequireString(command, "text"));
  } catch (const services::SaveTextError& e) {
    throw CommandError(e.what());
  }
  return Ok();
}

json Backups(GameHost& host, const json&) {
  json out = json::array();
  for (const auto& p : host.RestorePoints())
    out.push_back({{"name", p.name},
                   {"time", p.time},
                   {"reason", p.reason},
                   {"money", model::NumberToJson(p.money)},
                   {"distance", model::NumberToJson(p.distance)},
                   {"shipDistance", model::NumberToJson(p.shipDistance)},
                   {"clickerLevel", p.clickerLevel},
                   {"readable", p.readable}});
  return OkValue(std::move(out));
}

json Damaged(GameHost&, const json&) {
  json out = json::array();
  for (const auto& d : services::DataController::FellBackDetails())
    out.push_back({{"record", d.recordName}, {"reason", d.reason}, {"keptAs", d.keptAs}});
  return OkValue(std::move(out));
}

json RestoreCommand(GameHost& host, const json& command) {
  host.Restore(RequireString(command, "name"));
  return Ok();
}

json Settings(GameHost& host, const json& command) {
  // Every value checked, on a copy, before any changes: a refused command changes nothing.
  core::PlayerSettings checked = host.settings().get();
  std::vector<std::pair<const core::SettingRow*, const json*>> changes;
  // A key that names nothing the console sets would otherwise be answered as done.
  for (const auto& [key, value] : command.items()) {
    if (key == "cmd") continue;
    const core::SettingRow* row = core::FindSetting(key);
    if (!row || !row->inConsole) throw CommandError("\"" + key + "\" is not a setting the console changes");
  }
  for (const core::SettingRow& row : core::SettingRows()) {
    if (!row.inConsole) continue;
    auto it = command.find(row.field);
    if (it == command.end()) continue;
    if (const std::string refusal = row.Assign(checked, *it, row.field); !refusal.empty()) throw CommandError(refusal);
    changes.emplace_back(&row, &*it);
  }
  host.settings().Change([&](core::PlayerSettings& s) {
    for (const auto& [row, value] : changes) row->Assign(s, *value, row->field);
  });
  json now = json::object();
  for (const core::SettingRow& row : core::SettingRows())
    if (row.inConsole) now[std::string(row.field)] = row.ToJson(host.settings().get());
  return OkValue(std::move(now));
}

// {"cmd":"settings"[,"muted":true]...}  the player's settings: muted (no sound), ...
std::string SettingsHelp() {
  std::string form = R"({"cmd":"settings")", meaning;
  for (const core::SettingRow& row : core::SettingRows()) {
    if (!row.inConsole) continue;
    form += "[,\"" + std::string(row.field) + "\":";
    switch (row.kind) {
      case core::SettingKind::Switch: form += "true"; break;
      case core::SettingKind::Number: form += std::to_string(row.steps.empty() ? row.min : row.steps.front()); break;
      case core::SettingKind::Text: form += "\"" + std::string(row.example) + "\""; break;
      case core::SettingKind::Choice: {
        std::string names;
        for (const core::SettingChoice& c : row.choices) names += (names.empty() ? "" : "|") + std::string(c.name);
        form += "\"" + names + "\"";
        break;
      }
    }
    form += "]";
    meaning += (meaning.empty() ? "" : ", ") + std::string(row.field) + " (" + std::string(row.help) + ")";
  }
  return form + "}  the player's settings: " + meaning;
}

}  // namespace

const std::vector<CommandTable::Command>& CommandTable::HostCommands() {
  static const std::string settingsHelp = SettingsHelp();
  static const std::vector<Command> commands = {
      {"help", R"({"cmd":"help"}  this list)", false, &Help},
      {"frames", R"({"cmd":"frames","n":600,"dt":0.016666668}  run frames with a fixed frame time; the clock advances too)",
       true, &Frames},
      {"get", R"({"cmd":"get","path":"ModelMoney"}  every field of a record; "ModelMoney._money" for one)", true,
       &Get},
      {"set", R"({"cmd":"set","path":"ModelMoney._money","value":500}  write a record field through its property)",
       true, &Set},
      {"text", R"({"cmd":"text","path":"CarBalanceManager.moneyText"}  a label's text)", true, &TextOf},
      {"control", R"({"cmd":"control","path":"//GasPedal"}  a control's state (active, interactable, isOn, value, fill, ...))",
       true, &ControlOf},
      {"click", R"({"cmd":"click","path":"GarageManager.UpgradeMaxSpeed"}  click a button at the next frame)", true,
       &Click},
      {"pointer_down",
       R"({"cmd":"pointer_down","path":"//GasPedal"[,"pointer":N]}  press a pointer on an object; without "pointer" it takes one of its own)",
       true, &PointerDown},
      {"pointer_up",
       R"({"cmd":"pointer_up","path":"//GasPedal"} or {"cmd":"pointer_up","pointer":N}  release the pointer that is down on the object, or that pointer)",
       true, &PointerUp},
      {"toggle", R"({"cmd":"toggle","path":"GarageManager.ShowGarage","value":true}  set a toggle)", true,
       &ToggleCommand},
      {"slider", R"({"cmd":"slider","path":"//Slider","value":0.5}  set a slider)", true, &SliderCommand},
      {"app", R"({"cmd":"app","event":"pause"}  pause, resume, focus_lost, focus_gained, quit)", true,
       &App},
      {"clock", R"({"cmd":"clock","advance":100} or {"cmd":"clock","set":"2026-12-18 08:15:20Z"}  the fake UTC clock)",
       true, &ClockCommand},
      {"log", R"({"cmd":"log"}  the log lines since the last log command)", false, &LogCommand},
      {"tree", R"({"cmd":"tree"}  every object in scene order with its components)", true, &Tree},
      {"reload", R"({"cmd":"reload"}  load scene 0 again now)", true, &Reload},
      {"seed", R"({"cmd":"seed","value":7}  seed the random numbers)", true, &Seed},
      {"ad",
       R"({"cmd":"ad","next":"skipped"[,"message":"..."]}  the outcome of the next advert request it concerns: completed, skipped, undetermined, show_failed (a show), load_failed (a load), init_failed (a start of the service); unscripted requests succeed)",
       true, &AdCommand},
      {"export_text", R"({"cmd":"export_text"}  the whole save as one line of text)", true, &ExportText},
      {"import_text", R"({"cmd":"import_text","text":"LH1:..."}  replace the save with a text and load it, as a reset does)",
       true, &ImportText},
      {"backups", R"({"cmd":"backups"}  the restore points, newest first)", true, &Backups},
      {"restore", R"({"cmd":"restore","name":"20261218T081520Z-prestige"}  bring a restore point back and load it)", true,
       &RestoreCommand},
      {"damaged",
       R"({"cmd":"damaged"}  the records that could not be read at start and so began as a new game's, why, and what their damaged files are kept as; "backups" and "restore" bring the game back)",
       false, &Damaged},
      {"settings", settingsHelp, false, &Settings},
      {"sync",
       R"({"cmd":"sync","op":"link","server":URL} (a code for the other device), "join" with "code", "now", "resolve" with "keep":"this|other", "status", "unlink"  sync between devices)",
       true, &SyncCommand},
  };
  return commands;
}

CommandTable::CommandTable(GameHost& host) : host_(host) {}

// Names must be unique over both lists. Execute tries the host's commands first, so a front
// command with a host's name could never run. Both checks come before the push, so a refused
// command leaves the table as it was.
void CommandTable::Add(FrontCommand command) {
  for (const Command& c : HostCommands())
    if (c.name == command.name) throw std::invalid_argument("the command \"" + command.name + "\" is the host's");
  for (const FrontCommand& c : front_)
    if (c.name == command.name) throw std::invalid_argument("the command \"" + command.name + "\" is already there");
  front_.push_back(std::move(command));
}

std::vector<std::string> CommandTable::HelpLines() const {
  std::vector<std::string> lines;
  for (const Command& c : HostCommands()) lines.emplace_back(c.help);
  for (const FrontCommand& c : front_) lines.push_back(c.help);
  return lines;
}

json CommandTable::ExecuteLine(std::string_view line) {
  // With exceptions turned off the parser gives back a discarded value for bad input, which is
  // turned into an answer here since Execute never sees it.
  json command = json::parse(line, nullptr, false);
  if (command.is_discarded()) return json{{"ok", false}, {"error", "the line is not valid JSON"}};
  return Execute(command);
}

// The one place where exceptions become answers. Anything derived from std::exception is caught,
// so a failure in a handler gives an "ok" false answer and does not reach the caller as an
// exception.
json CommandTable::Execute(const json& command) {
  try {
    if (!command.is_object()) throw CommandError("a command is a JSON object with a \"cmd\" entry");
    // Checked before anything looks into the command, so handlers meet only limited nesting.
    if (model::NestsDeeperThan(command, model::kMaxJsonDepth))
      throw CommandError("the command nests deeper than " + std::to_string(model::kMaxJsonDepth) + " levels");
    const std::string& name = RequireString(command, "cmd");
    // Called only after the name matched, so an unknown command is reported as unknown even when
    // the game has quit. Quitting is tested first to give its own reason.
    auto requireScene = [this](bool needed) {
      if (!needed) return;
      if (host_.finished()) throw CommandError("the game has quit");
      if (!host_.scene()) throw CommandError("the scene could not be loaded; see the log");
    };
    for (const Command& c : HostCommands()) {
      if (c.name != name) continue;
      requireScene(c.needsScene);
      return c.run(host_, command);
    }
    for (const FrontCommand& c : front_) {
      if (c.name != name) continue;
      requireScene(c.needsScene);
      return c.run(command);
    }
    throw CommandError("unknown command \"" + name + "\" (help lists them)");
  } catch (const std::exception& e) {
    // Nothing is rolled back: what a handler did before it threw stays done, such as the frames
    // already run.
    return json{{"ok", false}, {"error", e.what()}};
  }
}

}  // namespace longhaul::host

LONGHAUL_SIZE_OPTIMISED_END
