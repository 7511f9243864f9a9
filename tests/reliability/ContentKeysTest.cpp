// Every key of the content file, removed or given the wrong kind of value: start-up stops with
// a message that names the key, and no save file is written or changed. The keys are walked
// from the file itself, so keys that later areas add are covered as they arrive.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "host/GameHost.h"
#include "scene/SceneZero.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Keys the game may do without, with list positions left out. A key whose removal does not
// stop start-up and that is not listed here is read by nothing, or read without the check that
// names it.
const std::set<std::string> kOptionalKeys = {"clicker.levels[].level", "clicker.levels[].bigName"};

std::string WithoutPositions(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    out += name[i];
    if (name[i] == '[') i = name.find(']', i) - 1;
  }
  return out;
}

struct Key {
  json::json_pointer pointer;
  std::string name;  // as content errors name it: road.goals[0].distance
};

// Every member of every object; in a list only the first and the last entry are walked, as the
// readers treat the entries of one list alike.
void Walk(const json& node, const json::json_pointer& at, const std::string& name, std::vector<Key>& keys) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      const std::string child = name.empty() ? key : name + "." + key;
      keys.push_back({at / key, child});
      Walk(value, at / key, child, keys);
    }
  } else if (node.is_array() && !node.empty()) {
    for (std::size_t i : std::set<std::size_t>{0, node.size() - 1})
      Walk(node[i], at / i, name + "[" + std::to_string(i) + "]", keys);
  }
}

// The names of the files whose bytes differ, for a short failure message.
std::string Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string names;
  for (const auto& [name, bytes] : after)
    if (!before.count(name) || before.at(name) != bytes) names += " " + fs::path(name).filename().string();
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) names += " -" + fs::path(name).filename().string();
  return names;
}

void Restore(const fs::path& dir, const std::map<std::string, std::string>& files) {
  fs::remove_all(dir);
  for (const auto& [name, bytes] : files) {
    if (bytes == "(folder)") {
      fs::create_directories(name);
    } else {
      fs::create_directories(fs::path(name).parent_path());
      std::ofstream(name, std::ios::binary) << bytes;
    }
  }
}

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) {
      files[e.path().string()] = "(folder)";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

json WrongKind(const json& value) {
  if (value.is_string()) return 12345;
  if (value.is_object()) return json::array({1});
  return "wrong";
}

TEST(ContentKeys, EachKeyRemovedOrMistypedStopsStartUpNamingItAndWritesNoSave) {
  std::ifstream in(scene::DefaultContentPath());
  const json content = json::parse(in);
  std::vector<Key> keys;
  Walk(content, json::json_pointer(), "", keys);
  ASSERT_GT(keys.size(), 20u);

  TempFolder scratch;
  const std::string contentPath = scratch.path() + "/content.json";
  // A player's folder with a save in it, which a start that fails must leave alone.
  TempFolder saves;
  {
    SceneSession::Options options;
    options.dataDir = saves.path();
    options.clock = "2020-01-01 00:00:00Z";  // a save stamped later than this would show
    SceneSession game(options);
    game.Set("ModelMoney._money", 77);
    game.App("pause");
  }
  const auto before = Snapshot(saves.path());

  for (const Key& key : keys) {
    for (const bool remove : {true, false}) {
      json changed = content;
      if (remove) {
        changed[key.pointer.parent_pointer()].erase(key.pointer.back());
      } else {
        changed[key.pointer] = WrongKind(changed[key.pointer]);
      }
      std::ofstream(contentPath, std::ios::trunc) << changed.dump();
      const std::string what = key.name + (remove ? " removed" : " mistyped");
      host::HostOptions options;
      options.dataDir = saves.path();
      options.contentPath = contentPath;
      options.clockStart = "2026-12-18 08:15:20Z";
      bool started = false;
      try {
        host::GameHost game(options);
        started = true;
        game.Frame(0);
        if (!kOptionalKeys.count(WithoutPositions(key.name)) || !remove)
          ADD_FAILURE() << what << ": the game started; a key it may do without belongs in kOptionalKeys";
      } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(contentPath), std::string::npos) << what << ": " << message;
        EXPECT_NE(message.find(key.name), std::string::npos) << what << ": " << message;
      }
      const auto after = Snapshot(saves.path());
      if (after != before) {
        if (!started) ADD_FAILURE() << what << ": a start that stops wrote" << Changed(before, after);
        Restore(saves.path(), before);
      }
    }
  }
}

}  // namespace
}  // namespace longhaul::testing
