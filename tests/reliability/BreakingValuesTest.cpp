// Every number the game stores set to what breaks arithmetic (not a number, either infinity,
// -1, 0 and the largest value of its type), then a minute of play in every mode: nothing throws,
// no NaN spreads into a field that held a number, the labels stay readable, and the save that
// follows loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "game/core/StorageService.h"
#include "game/persistence/SaveFolder.h"
#include "tests/reliability/Sanitizers.h"
#include "tests/reliability/Tmpfs.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using services::SaveFolder;
using services::StorageService;

struct Number {
  std::string record;
  std::string field;
  model::FieldType type;
  std::string path() const { return record + "." + field; }
};

std::vector<Number> Numbers() {
  std::vector<Number> out;
  for (const auto& slot : StorageService::Slots())
    for (const model::FieldInfo& f : slot.schema->fields)
      if (f.type == model::FieldType::Float || f.type == model::FieldType::Double || f.type == model::FieldType::Int32)
        out.push_back({std::string(slot.recordName), std::string(f.name), f.type});
  return out;
}

std::vector<json> BreakingValues(model::FieldType type) {
  if (type == model::FieldType::Int32)
    return {-1, 0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
  const json largest = type == model::FieldType::Float ? json(std::numeric_limits<float>::max())
                                                       : json(std::numeric_limits<double>::max());
  return {"NaN", "Infinity", "-Infinity", -1, 0, largest};
}

// Every field and list entry that holds a number now, that is anything but NaN.
std::map<std::string, bool> Numeric(SceneSession& s) {
  std::map<std::string, bool> out;
  for (const auto& slot : StorageService::Slots()) {
    const json record = s.Get(std::string(slot.recordName));
    for (const auto& [name, value] : record.items()) {
      const std::string key = std::string(slot.recordName) + "." + name;
      if (value.is_number()) out[key] = true;
      if (value.is_string()) out[key] = value != "NaN";
      if (value.is_array())
        for (std::size_t i = 0; i < value.size(); ++i) out[key + "[" + std::to_string(i) + "]"] = value[i] != "NaN";
    }
  }
  return out;
}

// A minute of play in all three modes at once: the gas held, the thrust at half, both taps.
// Under the sanitizers a quarter of it, which runs every step of every mode as often as needed.
void PlayAMinute(SceneSession& s) {
  static const long tenths = 10 * Rounds("LONGHAUL_PLAY_SECONDS", 60);
  s.Run({{"cmd", "pointer_down"}, {"path", "//GasPedal"}});
  s.Run({{"cmd", "slider"}, {"path", "Voyage/ThrustSlider"}, {"value", 0.5}});
  for (long tenth = 0; tenth < tenths; tenth += 10) {
    s.Run({{"cmd", "click"}, {"path", "Clicker/Finance/MoneyTap"}});
    s.Run({{"cmd", "click"}, {"path", "Clicker/Finance/LieTap"}});
    s.Frames(10, 0.1f);
  }
}

// What a player could not read: bytes that are no text, control characters, a label that runs on.
std::string UnreadableLabel(SceneSession& s) {
  for (engine::GameObject* o : s.engine().scene()->Objects()) {
    const auto* label = o->GetComponent<engine::Text>();
    if (!label) continue;
    const std::string& t = label->text;
    const bool controls = std::any_of(t.begin(), t.end(), [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; });
    if (t.size() > 512 || controls || json(t).dump(-1, ' ', false, json::error_handler_t::ignore) != json(t).dump(-1, ' ', false, json::error_handler_t::replace))
      return o->Path() + ": " + t.substr(0, 80);
  }
  return {};
}

std::vector<std::string> Problems(SceneSession& s, const std::map<std::string, bool>& before, const std::string& changed) {
  std::vector<std::string> problems;
  for (const std::string& line : s.Log())
    if (line.rfind("Exception", 0) == 0 || line == "File Not found in directory") problems.push_back(line);
  const auto after = Numeric(s);
  for (const auto& [key, numeric] : before)
    if (numeric && !after.at(key) && key.rfind(changed, 0) != 0) problems.push_back(key + " turned into NaN");
  if (const std::string label = UnreadableLabel(s); !label.empty()) problems.push_back("unreadable label " + label);
  return problems;
}

// Saves on a tmpfs where the machine allows one: thousands of them need not wait for a disk.
class Folders {
 public:
  Folders() : disk_("64m") {}
  std::string Next() {
    const fs::path path = fs::path(disk_.mounted() ? disk_.path() : plain_.path()) / std::to_string(++count_);
    fs::create_directories(path);
    return path.string();
  }

 private:
  Tmpfs disk_;
  TempFolder plain_;
  int count_ = 0;
};

// A case for doubles as the nearest case a field of another kind can hold: whole numbers take
// their ends for the infinities, NaN and the largest double.
json ForType(const json& value, model::FieldType type) {
  const bool largest = value == std::numeric_limits<double>::max();
  if (type == model::FieldType::Int32) {
    if (value == "-Infinity") return std::numeric_limits<std::int32_t>::min();
    if (largest || value.is_string()) return std::numeric_limits<std::int32_t>::max();
  }
  if (type == model::FieldType::Float && largest) return std::numeric_limits<float>::max();
  return value;
}

SceneSession::Options In(const std::string& dir) {
  SceneSession::Options options;
  options.dataDir = dir;
  return options;
}

TEST(BreakingValues, EveryNumberThroughTheConsoleThenAMinuteOfPlayAndASave) {
  Folders folders;
  for (const Number& n : Numbers()) {
    for (const json& value : BreakingValues(n.type)) {
      const std::string what = n.path() + " = " + value.dump();
      const std::string dir = folders.Next();
      SceneSession s(In(dir));
      s.Frames(1);
      const auto before = Numeric(s);
      ASSERT_EQ(s.Run({{"cmd", "set"}, {"path", n.path()}, {"value", value}})["ok"], true) << what;
      s.Log();
      PlayAMinute(s);
      for (const std::string& problem : Problems(s, before, n.path())) ADD_FAILURE() << what << ": " << problem;
      s.App("pause");
      for (const auto& slot : StorageService::Slots())
        EXPECT_EQ(SaveFolder(dir).Read(slot).state, SaveFolder::FileState::Read) << what << ": " << slot.fileName;
    }
  }
}

// Two infinities of opposite sign meet in a sum (a distance at -inf and a speed at +inf) or in a
// product with a zero, and make the NaN that one alone cannot. Each mode's inputs two at a
// time, with each pair of signs.
TEST(BreakingValues, EveryPairOfInfinitiesOnEachModesInputsThenAMinuteOfPlay) {
  const std::vector<std::vector<std::string>> modes = {
      {"ModelMoney._speed", "ModelMoney._maxSpeed", "ModelMoney._acceleration", "ModelMoney._brakeaccel",
       "ModelMoney._distance", "ModelMoney._moneyDistance", "ModelMoney._goalDistance", "ModelMoney._cashForDistance",
       "ModelMoney._fuel", "ModelMoney._fuelTake", "ModelMoney._fuelVolume", "ModelMoney._money",
       "ModelStuff._timeToGoal"},
      {"ModelStuff._source", "ModelStuff._sourceUsed", "ModelStuff._gatherBonus", "ModelStuff._fuel",
       "ModelStuff._fuelBonus", "ModelStuff._engineBonus", "ModelStuff._distance", "ModelStuff._goalDistance",
       "ModelStuff._lifeTimeDistance", "ModelStuff._researchPoints", "ModelStuff._researcheBonus",
       "ModelStuff._questCurrent", "ModelStuff._prestigeBonus", "ModelStuff._questMult", "ModelStuff._adMult"},
      {"ModelMoney._money", "ModelMoney._lies", "ModelMoney._fear", "ModelPrestige._prestigeMult",
       "ModelPrestige._moneyStolen", "ModelPrestige._liesLied", "ModelPrestige._fearProduced"},
  };
  const char* signs[] = {"Infinity", "-Infinity"};
  Folders folders;
  for (const auto& inputs : modes) {
    for (std::size_t a = 0; a < inputs.size(); ++a) {
      for (std::size_t b = a + 1; b < inputs.size(); ++b) {
        for (const char* first : signs) {
          for (const char* second : signs) {
            const std::string what = inputs[a] + " = " + first + ", " + inputs[b] + " = " + second;
            SceneSession s(In(folders.Next()));
            s.Frames(1);
            const auto before = Numeric(s);
            ASSERT_EQ(s.Run({{"cmd", "set"}, {"path", inputs[a]}, {"value", first}})["ok"], true) << what;
            ASSERT_EQ(s.Run({{"cmd", "set"}, {"path", inputs[b]}, {"value", second}})["ok"], true) << what;
            s.Log();
            PlayAMinute(s);
            // Nothing is NaN afterwards, the two fields set included.
            for (const std::string& problem : Problems(s, before, "\x01")) ADD_FAILURE() << what << ": " << problem;
          }
        }
      }
    }
  }
}

TEST(BreakingValues, EveryNumberOfARecordThroughASaveFileThenAMinuteOfPlayAndTheNextStart) {
  Folders folders;
  std::map<std::string, std::vector<Number>> byRecord;
  for (const Number& n : Numbers()) byRecord[n.record].push_back(n);
  for (const auto& [record, numbers] : byRecord) {
    for (const json& value : BreakingValues(model::FieldType::Double)) {
      const std::string what = record + " all " + value.dump();
      const std::string dir = folders.Next();
      {
        SceneSession first(In(dir));
        first.App("pause");
      }
      const SaveFolder files(dir);
      for (const Number& n : numbers) {
        files.Set(n.path(), ForType(value, n.type).dump());
      }
      SceneSession s(In(dir));
      const auto before = Numeric(s);
      PlayAMinute(s);
      for (const std::string& problem : Problems(s, before, record + ".")) ADD_FAILURE() << what << ": " << problem;
      s.Quit();
      SceneSession next(In(dir));
      next.Frames(1);
      const auto log = next.Log();
      EXPECT_EQ(std::count(log.begin(), log.end(), "File Not found in directory"), 0) << what;
    }
  }
}

}  // namespace
}  // namespace longhaul::testing
