#include "tools/console/ConsoleSession.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/Addressing.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/RawImage.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "game/core/RecordJson.h"
#include "game/core/StorageService.h"
#include "game/core/TimestampText.h"
#include "scene/Content.h"
#include "scene/SceneZero.h"

namespace longhaul::tools {

using json = nlohmann::ordered_json;

namespace {

// A command the console cannot carry out; its message becomes the error answer.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr std::int64_t kMaxFramesPerCommand = 100'000'000;

json Ok() { return json{{"ok", true}}; }
json OkValue(json value) { return json{{"ok", true}, {"value", std::move(value)}}; }

const std::string& RequireString(const json& command, const char* key) {
  auto it = command.find(key);
  if (it == command.end() || !it->is_string())
    throw CommandError(std::string("\"") + key + "\" must be a text");
  return it->get_ref<const std::string&>();
}

std::shared_ptr<model::Record> RecordByName(std::string_view name) {
  using services::StorageService;
  if (name == "ModelMoney") return StorageService::Money();
  if (name == "ModelPrestige") return StorageService::Prestige();
  if (name == "ModelOffline") return StorageService::Offline();
  if (name == "ModelUpgrades") return StorageService::Upgrades();
  if (name == "ModelStuff") return StorageService::Stuff();
  throw CommandError("no record named \"" + std::string(name) +
                     "\" (ModelMoney, ModelPrestige, ModelOffline, ModelUpgrades, ModelStuff)");
}

struct FieldPath {
  std::shared_ptr<model::Record> record;
  const model::FieldInfo* field = nullptr;  // null: the whole record
};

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

engine::UtcTime ParseClock(const std::string& text) {
  try {
    return core::ParseUniversalSortable(text);
  } catch (const core::TimestampFormatError& e) {
    throw CommandError(e.what());
  }
}

}  // namespace

ConsoleSession::ConsoleSession(const ConsoleOptions& options) {
  services::StorageService::ClearForNewSession();
  const engine::UtcTime start =
      options.clock ? ParseClock(*options.clock)
                    : std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  auto clock = std::make_unique<engine::FakeClock>(start);
  clock_ = clock.get();
  engine_ = std::make_unique<engine::Engine>(std::move(clock));
  engine_->application().persistentDataPath = options.dataDir;
  if (options.seed) engine_->random().Seed(*options.seed);
  const scene::Content content = scene::Content::Load(options.contentPath);
  scene::RegisterScenes(*engine_, content);
  engine_->LoadSceneNow(0);
}

ConsoleSession::~ConsoleSession() {
  try {
    Quit();
  } catch (...) {
    // Closing must not throw out of a destructor; the hooks are guarded anyway.
  }
}

void ConsoleSession::Quit() {
  if (finished_) return;
  finished_ = true;
  engine_->SendApplicationQuit();
  engine_->Shutdown();
}

json ConsoleSession::ExecuteLine(std::string_view line) {
  json command = json::parse(line, nullptr, false);
  if (command.is_discarded()) return json{{"ok", false}, {"error", "the line is not valid JSON"}};
  return Execute(command);
}

json ConsoleSession::Execute(const json& command) {
  try {
    if (!command.is_object()) throw CommandError("a command is a JSON object with a \"cmd\" entry");
    if (finished_) throw CommandError("the game has quit");
    return Dispatch(command);
  } catch (const std::exception& e) {
    return json{{"ok", false}, {"error", e.what()}};
  }
}

json ConsoleSession::Dispatch(const json& command) {
  const std::string& name = RequireString(command, "cmd");
  if (name == "frames") return Frames(command);
  if (name == "get") return Get(command);
  if (name == "set") return Set(command);
  if (name == "text") return TextOf(command);
  if (name == "control") return ControlOf(command);
  if (name == "click" || name == "pointer_down" || name == "pointer_up" || name == "toggle" ||
      name == "slider")
    return Input(name, command);
  if (name == "app") return App(command);
  if (name == "clock") return ClockCommand(command);
  if (name == "log") return OkValue(engine_->log().TakeNew());
  if (name == "tree") return OkValue(Tree());
  if (name == "reload") {
    engine_->LoadSceneNow(0);
    return Ok();
  }
  if (name == "seed") {
    auto it = command.find("value");
    if (it == command.end() || !it->is_number_unsigned())
      throw CommandError("\"value\" must be a whole number from 0 up");
    engine_->random().Seed(it->get<std::uint64_t>());
    return Ok();
  }
  throw CommandError("unknown command \"" + name + "\"");
}

json ConsoleSession::Frames(const json& command) {
  std::int64_t n = 1;
  if (auto it = command.find("n"); it != command.end()) {
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > kMaxFramesPerCommand)
      throw CommandError("\"n\" must be a whole number from 0 to " + std::to_string(kMaxFramesPerCommand));
    n = it->get<std::int64_t>();
  }
  float dt = 1.0f / 60.0f;
  if (auto it = command.find("dt"); it != command.end()) {
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 || it->get<double>() > 3600)
      throw CommandError("\"dt\" must be a number of seconds from 0 to 3600");
    dt = static_cast<float>(it->get<double>());
  }
  for (std::int64_t i = 0; i < n; ++i) {
    clock_->AdvanceSeconds(static_cast<double>(dt));
    engine_->Frame(dt);
    if (!engine_->scene()) throw CommandError("the scene could not be loaded; see the log");
  }
  return json{{"ok", true}, {"frame", engine_->time().frameCount}};
}

json ConsoleSession::Get(const json& command) {
  const FieldPath fp = ParseFieldPath(RequireString(command, "path"));
  if (!fp.field) return OkValue(model::RecordToJson(*fp.record));
  return OkValue(model::FieldToJson(fp.field->get(*fp.record)));
}

json ConsoleSession::Set(const json& command) {
  const FieldPath fp = ParseFieldPath(RequireString(command, "path"));
  if (!fp.field) throw CommandError("set needs a field path such as ModelMoney._money");
  auto it = command.find("value");
  if (it == command.end()) throw CommandError("set needs a \"value\"");
  try {
    fp.field->set(*fp.record, model::FieldFromJson(*it, fp.field->type, fp.field->name));
  } catch (const std::invalid_argument& e) {
    throw CommandError(e.what());
  }
  return Ok();
}

json ConsoleSession::TextOf(const json& command) {
  const std::string& path = RequireString(command, "path");
  engine::GameObject& object = engine::Resolve(*engine_->scene(), path);
  auto* text = object.GetComponent<engine::Text>();
  if (!text) throw CommandError(object.Path() + " is not a label");
  return OkValue(text->text);
}

json ConsoleSession::ControlOf(const json& command) {
  engine::GameObject& o = engine::Resolve(*engine_->scene(), RequireString(command, "path"));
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

json ConsoleSession::Input(const std::string& name, const json& command) {
  const std::string path = RequireString(command, "path");
  engine::GameObject& object = engine::Resolve(*engine_->scene(), path);
  // The input is delivered in the next frame; the object is looked up again then, because
  // the frames in between may have removed it.
  auto deliver = [this, path](auto act) {
    engine_->QueueInput([this, path, act] {
      engine::Scene* scene = engine_->scene();
      if (!scene) return;
      try {
        act(engine::Resolve(*scene, path));
      } catch (const engine::AddressError& e) {
        engine_->log().Write("Input for " + path + " was dropped: " + e.what());
      }
    });
  };
  if (name == "click") {
    if (!object.GetComponent<engine::Button>()) throw CommandError(object.Path() + " is not a button");
    deliver([this](engine::GameObject& o) { engine_->Click(o); });
  } else if (name == "pointer_down") {
    deliver([this](engine::GameObject& o) { engine_->PointerDown(o); });
  } else if (name == "pointer_up") {
    deliver([this](engine::GameObject&) { engine_->PointerUp(); });
  } else if (name == "toggle") {
    if (!object.GetComponent<engine::Toggle>()) throw CommandError(object.Path() + " is not a toggle");
    auto it = command.find("value");
    if (it == command.end() || !it->is_boolean()) throw CommandError("toggle needs a \"value\" of true or false");
    const bool value = it->get<bool>();
    deliver([this, value](engine::GameObject& o) { engine_->SetToggle(o, value); });
  } else {
    if (!object.GetComponent<engine::Slider>()) throw CommandError(object.Path() + " is not a slider");
    auto it = command.find("value");
    if (it == command.end() || !it->is_number()) throw CommandError("slider needs a numeric \"value\"");
    const float value = static_cast<float>(it->get<double>());
    deliver([this, value](engine::GameObject& o) { engine_->SetSlider(o, value); });
  }
  return Ok();
}

json ConsoleSession::App(const json& command) {
  const std::string& event = RequireString(command, "event");
  if (event == "pause") {
    engine_->SendApplicationPause(true);
  } else if (event == "resume") {
    engine_->SendApplicationPause(false);
  } else if (event == "focus_lost") {
    engine_->SendApplicationFocus(false);
  } else if (event == "focus_gained") {
    engine_->SendApplicationFocus(true);
  } else if (event == "quit") {
    Quit();
  } else {
    throw CommandError("unknown app event \"" + event + "\" (pause, resume, focus_lost, focus_gained, quit)");
  }
  return Ok();
}

json ConsoleSession::ClockCommand(const json& command) {
  if (auto it = command.find("set"); it != command.end()) {
    if (!it->is_string()) throw CommandError("\"set\" must be a time such as \"2026-12-18 08:15:20Z\"");
    clock_->Set(ParseClock(it->get<std::string>()));
  } else if (auto adv = command.find("advance"); adv != command.end()) {
    if (!adv->is_number() || !std::isfinite(adv->get<double>()) || std::fabs(adv->get<double>()) > 1e11)
      throw CommandError("\"advance\" must be a number of seconds");
    clock_->AdvanceSeconds(adv->get<double>());
  } else if (command.size() > 1) {
    throw CommandError("clock takes \"set\" or \"advance\"");
  }
  return OkValue(core::FormatUniversalSortable(clock_->UtcNow()));
}

json ConsoleSession::Tree() {
  json out = json::array();
  for (engine::GameObject* o : engine_->scene()->Objects()) {
    json components = json::array();
    for (const auto& c : o->components()) components.push_back(std::string(c->TypeName()));
    out.push_back({{"path", o->Path()}, {"components", components}, {"active", o->activeInHierarchy()}});
  }
  return out;
}

}  // namespace longhaul::tools
