/*
 * Turns the scene tests' short calls into JSON commands for a console session running in the same
 * process. The constructor settles the folders and copies the options across before it creates
 * that session, which then serves every command. Most helpers go through Expect, which checks the
 * answer's ok field, and those that read something return its value field. Run hands back the raw
 * answer unchecked, for tests that expect a refusal.
 */
#include "tests/support/SceneSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "scene/SceneZero.h"

namespace longhaul::testing {

using json = nlohmann::ordered_json;

SceneSession::SceneSession() : SceneSession(Options{}) {}

// Options is taken by value because empty folder names are filled in here. A folder the caller
// names is not owned, so its files outlive the session and a second session can open them.
SceneSession::SceneSession(Options options) {
  if (options.dataDir.empty()) {
    ownedFolder_ = std::make_shared<TempFolder>();
    options.dataDir = ownedFolder_->path();
  }
  dataDir_ = options.dataDir;
  if (options.stateDir.empty()) {
    if (!ownedState_) ownedState_ = std::make_shared<TempFolder>();
    options.stateDir = ownedState_->path() + "/state";
  }
  stateDir_ = options.stateDir;
  tools::ConsoleOptions console;
  console.dataDir = options.dataDir;
  console.stateDir = options.stateDir;
  console.seed = options.seed;
  console.clock = options.clock;
  console.contentPath = options.contentPath.empty() ? scene::DefaultContentPath() : options.contentPath;
  console.developerTools = options.developerTools;
  console_ = std::make_unique<tools::ConsoleSession>(console);
}

// Members are destroyed in reverse order of declaration, so the console goes first, while its
// temporary folders still exist.
SceneSession::~SceneSession() = default;

json SceneSession::Run(const json& command) { return console_->Execute(command); }

json SceneSession::Expect(const json& command) {
  json answer = Run(command);
  // An answer without an ok field counts as refused. ADD_FAILURE does not stop the test, so the
  // answer is still returned and the caller runs on.
  if (answer.value("ok", false) != true) ADD_FAILURE() << "command " << command.dump() << " answered " << answer.dump();
  return answer;
}

void SceneSession::Frames(long long n, float dt) { Expect({{"cmd", "frames"}, {"n", n}, {"dt", dt}}); }

// Without a value in the answer this returns null, on which a typed read such as get<double>()
// throws.
json SceneSession::Get(const std::string& path) { return Expect({{"cmd", "get"}, {"path", path}}).value("value", json()); }

void SceneSession::Set(const std::string& path, const json& value) {
  Expect({{"cmd", "set"}, {"path", path}, {"value", value}});
}

std::string SceneSession::Text(const std::string& path) {
  json v = Expect({{"cmd", "text"}, {"path", path}}).value("value", json());
  // A value that is not a string reads as empty text instead of throwing.
  return v.is_string() ? v.get<std::string>() : std::string();
}

json SceneSession::Control(const std::string& path) {
  return Expect({{"cmd", "control"}, {"path", path}}).value("value", json());
}

void SceneSession::Click(const std::string& path) { Expect({{"cmd", "click"}, {"path", path}}); }
void SceneSession::PointerDown(const std::string& path) { Expect({{"cmd", "pointer_down"}, {"path", path}}); }
void SceneSession::PointerUp(const std::string& path) { Expect({{"cmd", "pointer_up"}, {"path", path}}); }
void SceneSession::Toggle(const std::string& path, bool value) {
  Expect({{"cmd", "toggle"}, {"path", path}, {"value", value}});
}
void SceneSession::Slider(const std::string& path, double value) {
  Expect({{"cmd", "slider"}, {"path", path}, {"value", value}});
}
void SceneSession::App(const std::string& event) { Expect({{"cmd", "app"}, {"event", event}}); }
void SceneSession::ClockAdvance(double seconds) { Expect({{"cmd", "clock"}, {"advance", seconds}}); }

std::vector<std::string> SceneSession::Log() {
  // A missing value gives an empty log, but an entry that is not a string makes the conversion
  // throw.
  return Expect({{"cmd", "log"}}).value("value", json::array()).get<std::vector<std::string>>();
}

json SceneSession::Tree() { return Expect({{"cmd", "tree"}}).value("value", json::array()); }
void SceneSession::Reload() { Expect({{"cmd", "reload"}}); }
void SceneSession::Quit() { console_->Quit(); }

}  // namespace longhaul::testing
