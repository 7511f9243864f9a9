/*
 * Pins the field tables of the five model records and the behaviour of their setters. One half
 * goes through the schemas, checking names, order and kinds against a table written out by hand,
 * then reading and writing every field by its entry. The other half uses the typed setters and
 * listens to the events they raise. The two meet in that a write through the table must raise the
 * same event as the setter does.
 */
#include "game/core/Models.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"

namespace longhaul::model {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Clears the static store so that no record, nor any listener on it, comes over from an earlier
// test.
class ModelsTest : public ::testing::Test {
 protected:
  ModelsTest() : engine(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    services::StorageService::ClearForNewSession();
  }
  // The member has the namespace's name. This works because a name before :: is looked up among
  // namespaces and types only, so engine::FakeClock above still finds the namespace.
  engine::Engine engine;
};

// The save files store the fields in this order with these kinds, so the tables are pinned here
// field by field.
struct Expected {
  // Held by reference because the test compares addresses: AllSchemas must list the very object
  // StaticSchema returns.
  const RecordSchema& schema;
  // Compared with the schema's className, while FindSchema goes by recordName.
  const char* className;
  std::vector<std::pair<const char*, FieldType>> fields;
};

// Written out by hand, not derived from the schemas, so that a field moved, renamed or given
// another kind makes the comparison fail. A new field needs a line here at its place in the order,
// and the total in the test below goes up with it.
std::vector<Expected> ExpectedTables() {
  using enum FieldType;
  return {
      {ModelMoney::StaticSchema(), "_Main.Model.ModelMoney",
       {{"_fuel", Float},           {"_speed", Float},          {"_maxSpeed", Float},
        {"_acceleration", Float},   {"_brakeaccel", Float},     {"_distance", Double},
        {"_distanceToShop", Double}, {"_currentGoal", Int32},   {"_upgradeMoneyDistance", Double},
        {"_upgradeMaxSpeed", Double}, {"_upgradeAccel", Double}, {"_upgradeBrake", Double},
        {"_upgradeFuelV", Double},  {"_upgradeFuelE", Double},  {"_goalDistance", Double},
        {"_moneyDistance", Double}, {"_cashForDistance", Double}, {"_fuelTake", Double},
        {"_fuelVolume", Double},    {"_money", Double},         {"_assistantCount", Int32},
        {"_buttonLevel", Int32},    {"_petrolPrice", Int32},    {"_buttonLieLevel", Int32},
        {"_lies", Double},          {"_fear", Double}}},
      {ModelPrestige::StaticSchema(), "_Main.Model.ModelPrestige",
       {{"_level", Int32}, {"_moneyStolen", Double}, {"_liesLied", Double},
        {"_fearProduced", Double}, {"_prestigeMult", Double}}},
      {ModelOffline::StaticSchema(), "_Main.Model.ModelOffline",
       {{"_dateTime", Text}, {"_fuelDistance", Double}}},
      {ModelUpgrades::StaticSchema(), "_Main.Model.ModelUpgrades",
       {{"_upgradeLevels", DoubleArray}, {"_distanceMoneyLevel", Double}, {"_maxSpeedLevel", Double},
        {"_accelerationLevel", Double}, {"_brakeLevel", Double}, {"_fuelVolumeLevel", Double},
        {"_fuelEconomyLevel", Double}, {"_tireStatus", Float}, {"_handStealLevel", Int32},
        {"_handLieLevel", Int32}, {"_assStealLevel", Int32}, {"_buyModule", Int32},
        {"_adBonus", Double}}},
      {ModelStuff::StaticSchema(), "_Main.Model.ModelStuff",
       {{"_timeToGoal", Double},    {"_closeCarIsHere", Bool},  {"_farCarIsHere", Bool},
        {"_milage", Double},        {"_source", Double},        {"_fuel", Double},
        {"_fuelBonus", Double},     {"_engineBonus", Double},   {"_gatherBonus", Double},
        {"_distance", Double},      {"_researchPoints", Double}, {"_researcheBonus", Double},
        {"_engineLevel", Int32},    {"_gatherLevel", Int32},    {"_fuelLevel", Int32},
        {"_scienceLevel", Int32},   {"_newEngineLevel", Int32}, {"_engineCost", Double},
        {"_fuelCost", Double},      {"_gatherCost", Double},    {"_scienceCost", Double},
        {"_newEngineCost", Double}, {"_questAmount", Double},   {"_questCurrent", Double},
        {"_missionStatus", Int32},  {"_missionType", Int32},    {"_bigGoal", Int32},
        {"_goalDistance", Double},  {"_prestigeBonus", Double}, {"_lifeTimeDistance", Double},
        {"_sourceUsed", Double},    {"_missionActive", Bool},   {"_rewardActive", Bool},
        {"_rewardTimer", Float},    {"_isAdActive", Bool},      {"_adTimer", Float},
        {"_adMult", Double},        {"_questMult", Double}}},
  };
}

TEST_F(ModelsTest, FieldTablesListEveryStoredFieldInDeclarationOrder) {
  const auto expected = ExpectedTables();
  // Stops the test here on a mismatch, since the loop indexes both lists by the same number.
  ASSERT_EQ(AllSchemas().size(), expected.size());
  std::size_t total = 0;
  for (std::size_t r = 0; r < expected.size(); ++r) {
    const RecordSchema& schema = *AllSchemas()[r];
    SCOPED_TRACE(std::string(schema.recordName));
    EXPECT_EQ(&schema, &expected[r].schema);  // save order: money, prestige, offline, upgrades, stuff
    EXPECT_EQ(schema.className, expected[r].className);
    EXPECT_EQ(FindSchema(schema.recordName), &schema);
    ASSERT_EQ(schema.fields.size(), expected[r].fields.size());
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
      EXPECT_EQ(schema.fields[i].name, expected[r].fields[i].first) << "field #" << i + 1;
      EXPECT_EQ(schema.fields[i].type, expected[r].fields[i].second) << schema.fields[i].name;
      // Find must return the table's own entry, not a copy or an earlier field of the same name,
      // so this also catches duplicate names.
      EXPECT_EQ(schema.Find(schema.fields[i].name), &schema.fields[i]);
    }
    total += schema.fields.size();
  }
  // 26 money, 5 prestige, 2 offline, 13 upgrades and 38 stuff fields.
  EXPECT_EQ(total, 84u);
  EXPECT_EQ(FindSchema("ModelGarage"), nullptr);
  // Names are matched with their case: the field is _fuel.
  EXPECT_EQ(ModelMoney::StaticSchema().Find("_Fuel"), nullptr);
}

// A value of the field's kind that differs for every field number n, and differs from zero.
FieldValue Distinct(FieldType type, int n) {
  // Number 3 gives 3.5f, 3.25, 1003, true, "text 3" and the array 3, 2. The added fractions and
  // the 1000 keep number 0 from giving a zero.
  switch (type) {
    case FieldType::Float: return static_cast<float>(n) + 0.5f;
    case FieldType::Double: return n + 0.25;
    case FieldType::Int32: return std::int32_t{n + 1000};
    case FieldType::Bool: return true;
    case FieldType::Text: return Text("text " + std::to_string(n));
    // Each call makes a new array, so two results for the same n are equal in content but not in
    // address.
    case FieldType::DoubleArray:
      return std::make_shared<std::vector<double>>(std::vector<double>{1.0 * n, 2.0});
  }
  // Reached only by a value that none of the cases names.
  return {};
}

// Zero for a text or an array means there is none at all, so an array that exists is not zero,
// even with no elements. The other kinds compare with their default value, which is false for a
// bool.
bool IsZero(const FieldValue& v) {
  return std::visit(
      [](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Text> || std::is_same_v<T, DoubleArray>)
          return !x;
        else
          return x == T{};
      },
      v);
}

TEST_F(ModelsTest, NewRecordHoldsZeroEverywhereAndNoTextOrArray) {
  for (const RecordSchema* schema : AllSchemas()) {
    const auto record = schema->makeEmpty();
    // Later steps use the schema's entries on this record, so it has to be a record of that
    // schema.
    ASSERT_EQ(&record->Schema(), schema);
    for (const FieldInfo& f : schema->fields)
      EXPECT_TRUE(IsZero(f.get(*record))) << schema->recordName << "." << f.name;
  }
  // A bare record has 0 here; the 1 a new game starts with is put in by
  // ModelInitializer::InitPrestige.
  EXPECT_EQ(ModelPrestige().PrestigeMult(), 0);
  EXPECT_EQ(ModelUpgrades().UpgradeLevels(), nullptr);
}

TEST_F(ModelsTest, EachTableEntryReadsAndWritesItsOwnField) {
  for (const RecordSchema* schema : AllSchemas()) {
    const auto record = schema->makeEmpty();
    // All fields are written before any is read back. Were each read right after its write, an
    // entry that reads and writes its neighbour's field would pass.
    for (std::size_t i = 0; i < schema->fields.size(); ++i)
      schema->fields[i].set(*record, Distinct(schema->fields[i].type, static_cast<int>(i)));
    for (std::size_t i = 0; i < schema->fields.size(); ++i) {
      const FieldInfo& f = schema->fields[i];
      const FieldValue got = f.get(*record);
      const FieldValue want = Distinct(f.type, static_cast<int>(i));
      // Arrays are compared by content, since the wanted one is made anew and its address never
      // matches.
      if (f.type == FieldType::DoubleArray)
        EXPECT_EQ(*std::get<DoubleArray>(got), *std::get<DoubleArray>(want)) << f.name;
      else
        EXPECT_EQ(got, want) << schema->recordName << "." << f.name;
    }
  }
}

TEST_F(ModelsTest, WrongKindThroughTheTableThrowsNamingTheFieldAndChangesNothing) {
  for (const RecordSchema* schema : AllSchemas()) {
    const auto record = schema->makeEmpty();
    for (const FieldInfo& f : schema->fields) {
      // Every kind but the field's own; a float is no double and an int is no bool.
      for (FieldType other : {FieldType::Float, FieldType::Double, FieldType::Int32, FieldType::Bool,
                              FieldType::Text, FieldType::DoubleArray}) {
        if (other == f.type) continue;
        // Caught by hand because the message is checked too: it must contain the name of the
        // field.
        try {
          // The value is nonzero in every kind, so even a converted write, such as a float stored
          // in a double field, would show in the zero check below.
          f.set(*record, Distinct(other, 7));
          ADD_FAILURE() << f.name << " took a " << FieldTypeName(other);
        } catch (const std::invalid_argument& e) {
          EXPECT_THAT(e.what(), HasSubstr(std::string(f.name)));
        }
        EXPECT_TRUE(IsZero(f.get(*record))) << f.name;
      }
    }
  }
}

// Listeners rely on hearing of a change whichever way it was made, so a table entry may not store
// into the field behind the setter's back.
TEST_F(ModelsTest, SettingThroughTheTableRaisesThePropertyEvent) {
  ModelMoney money;
  ModelStuff stuff;
  ModelUpgrades upgrades;
  ModelOffline offline;
  std::vector<std::string> heard;
  money.OnMoneyChanged.AddListener([&](double v) { heard.push_back("money " + std::to_string(v)); });
  stuff.OnAdBonusActive.AddListener([&](bool v) { heard.push_back(v ? "ad on" : "ad off"); });
  // The event's name is spelt differently from the field's; the write to _handLieLevel below is
  // what raises it.
  upgrades.OnHandLieLievelChanged.AddListener([&](std::int32_t v) {
    heard.push_back("hand lie " + std::to_string(v));
  });
  offline.OnDateTimeChanged.AddListener([&](const Text& v) { heard.push_back(v.value_or("none")); });

  money.Schema().Find("_money")->set(money, 12.5);
  stuff.Schema().Find("_isAdActive")->set(stuff, true);
  upgrades.Schema().Find("_handLieLevel")->set(upgrades, std::int32_t{3});
  offline.Schema().Find("_dateTime")->set(offline, Text("2026-12-18 08:15:20Z"));
  // Taking the text away is a change like any other: the listener is called with no text and notes
  // "none".
  offline.Schema().Find("_dateTime")->set(offline, Text());
  EXPECT_THAT(heard, ElementsAre("money 12.500000", "ad on", "hand lie 3", "2026-12-18 08:15:20Z",
                                 "none"));
}

// A setter doesn't compare with the old value: two equal writes to two listeners make four calls,
// and both listeners hear the first write before either hears the second. A listener that must act
// only on a real change has to remember the last value itself.
TEST_F(ModelsTest, EqualValueRaisesAgainAndListenersRunInAttachOrder) {
  ModelMoney money;
  std::vector<std::string> heard;
  money.OnFuelChanged.AddListener([&](float v) { heard.push_back("first " + std::to_string(v)); });
  money.OnFuelChanged.AddListener([&](float v) { heard.push_back("second " + std::to_string(v)); });
  money.SetFuel(5);
  money.SetFuel(5);
  EXPECT_THAT(heard, ElementsAre("first 5.000000", "second 5.000000", "first 5.000000",
                                 "second 5.000000"));
  EXPECT_EQ(money.Fuel(), 5);
}

TEST_F(ModelsTest, ListenerSeesTheStoredValueAndTheSameArray) {
  ModelUpgrades upgrades;
  // The record and its callers share one array, so a level changed in place through either pointer
  // is seen by both, and without an event.
  auto levels = std::make_shared<std::vector<double>>(6, 0.0);
  DoubleArray heard;
  upgrades.OnUpgradeLevelsChanged.AddListener([&](DoubleArray a) { heard = a; });
  upgrades.SetUpgradeLevels(levels);
  EXPECT_EQ(upgrades.UpgradeLevels(), levels);  // stored, not copied
  EXPECT_EQ(heard, levels);

  ModelMoney money;
  double seenInListener = 0;
  // Reads the record and not its argument, which shows whether the field was stored before the
  // event was raised.
  money.OnMoneyChanged.AddListener([&](double) { seenInListener = money.Money(); });
  money.SetMoney(77);
  EXPECT_EQ(seenInListener, 77);  // the field is stored before anyone hears of it
}

// Setters neither clamp nor reject, so code that needs a range has to check it itself.
TEST_F(ModelsTest, NegativeAndNonFiniteValuesAreKeptUnchanged) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  ModelMoney money;
  ModelStuff stuff;
  for (double v : {-1.0, -1e300, inf, -inf}) {
    money.SetMoney(v);
    EXPECT_EQ(money.Money(), v);
    // The expected value takes the same cast, as a float can't hold every double: -1e300 is beyond
    // its range and becomes minus infinity.
    money.SetFuel(static_cast<float>(v));
    EXPECT_EQ(money.Fuel(), static_cast<float>(v));
    stuff.SetAdTimer(static_cast<float>(v));
    EXPECT_EQ(stuff.AdTimer(), static_cast<float>(v));
  }
  money.SetMoney(std::nan(""));
  // A NaN is unequal even to itself, so it can't be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(money.Money()));
  money.SetSpeed(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(money.Speed()));
  money.SetCurrentGoal(-5);
  EXPECT_EQ(money.CurrentGoal(), -5);
  stuff.SetMissionType(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(stuff.MissionType(), std::numeric_limits<std::int32_t>::min());
}

// Listeners belong to the record, not to the store. SetMoney doesn't carry them over, so whoever
// listens to the stored record must attach again after it is replaced.
TEST_F(ModelsTest, ReplacedRecordDoesNotReachTheOldListeners) {
  int oldHeard = 0, newHeard = 0;
  services::StorageService::Money()->OnMoneyChanged.AddListener([&](double) { ++oldHeard; });
  services::StorageService::SetMoney(std::make_shared<ModelMoney>());
  // Fetched again after SetMoney, since a pointer taken before it would still lead to the old
  // record.
  auto replacement = services::StorageService::Money();
  replacement->OnMoneyChanged.AddListener([&](double) { ++newHeard; });
  replacement->SetMoney(10);
  EXPECT_EQ(oldHeard, 0);
  EXPECT_EQ(newHeard, 1);
}

}  // namespace
}  // namespace longhaul::model
