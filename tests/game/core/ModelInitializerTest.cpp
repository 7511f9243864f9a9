/*
 * Checks the records ModelInitializer builds, field by field, through each record's own schema, so
 * that a field nobody listed must still be zero. The fixture gives each test an emptied
 * StorageService and an engine on a fake clock. The prestige and quant tests first put a used
 * record in the store, then call the factory, which reads that record and returns a new one.
 * Storing the result is left to the caller: the factories are also held to leaving the store as it
 * was.
 */
#include "game/core/ModelInitializer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"

namespace longhaul::services {
namespace {

using model::FieldValue;

// 18 December 2026, 08:15:20.75 UTC.
const engine::UtcTime kNow = engine::UtcTime{std::chrono::seconds(1797581720)} +
                             std::chrono::milliseconds(750);

// The engine owns the clock, and fakeClock only borrows it, so the pointer is good for as long as
// engineHolder lives.
class ModelInitializerTest : public ::testing::Test {
 protected:
  ModelInitializerTest() {
    auto clock = std::make_unique<engine::FakeClock>(kNow);
    // Taken before the move below, which leaves the local pointer empty.
    fakeClock = clock.get();
    engineHolder = std::make_unique<engine::Engine>(std::move(clock));
    // The store is static and outlives a test, so without this a record set by one test would be
    // read by the next.
    StorageService::ClearForNewSession();
  }
  std::unique_ptr<engine::Engine> engineHolder;
  engine::FakeClock* fakeClock = nullptr;
};

using Values = std::map<std::string, FieldValue>;

// Every field of the record against the expected values; a field left out must be zero.
void ExpectFields(const model::Record& record, const Values& expected) {
  // An empty record supplies the zeros, since each field's zero must be of that field's own kind.
  const auto empty = record.Schema().makeEmpty();
  for (const auto& f : record.Schema().fields) {
    const FieldValue got = f.get(record);
    auto it = expected.find(std::string(f.name));
    if (it == expected.end()) {
      EXPECT_EQ(got, f.get(*empty)) << f.name << " should keep the zero of a new record";
    } else {
      EXPECT_EQ(got, it->second) << f.name;
    }
  }
  // The loop above walks the schema's fields only, so a misspelt name in the expected values would
  // go unnoticed without this.
  for (const auto& [name, value] : expected)
    EXPECT_NE(record.Schema().Find(name), nullptr) << "no field " << name;
}

TEST_F(ModelInitializerTest, InitMoneyGivesTheNewGameCar) {
  // The kind counts as well as the number: 10.0f matches a float field, while 10.0 would be a
  // double and compare unequal.
  ExpectFields(*ModelInitializer::InitMoney(),
               {{"_fuel", 10.0f},
                {"_maxSpeed", 20.0f},
                {"_acceleration", 2.0f},
                {"_brakeaccel", 5.0f},
                {"_distanceToShop", 1000.0},
                {"_upgradeMoneyDistance", 100.0},
                {"_upgradeMaxSpeed", 100.0},
                {"_upgradeAccel", 105.0},
                {"_upgradeBrake", 140.0},
                {"_upgradeFuelV", 200.0},
                {"_upgradeFuelE", 150.0},
                {"_cashForDistance", 12.0},
                {"_fuelTake", 0.0010000000474974513},
                {"_fuelVolume", 30.0}});
  const double fuelTake = ModelInitializer::InitMoney()->FuelTake();
  // The amount is a float widened to double, 0.0010000000474974513, and not the double nearest to
  // 0.001. Both checks are exact, so a change of literal shows.
  EXPECT_EQ(fuelTake, static_cast<double>(0.001f));
  EXPECT_NE(fuelTake, 0.001);
}

// What InitStuff and QuantStuff have in common. The engine cost, the bonus and the lifetime
// distance differ between them, so each test adds its own.
const Values kShipStart = {
    {"_timeToGoal", 5.0},    {"_fuel", 10.0},        {"_fuelBonus", 1.0},     {"_engineBonus", 10.0},
    {"_gatherBonus", 2.0},   {"_researchPoints", 99.0}, {"_researcheBonus", 5.0}, {"_engineCost", 100.0},
    {"_fuelCost", 100.0},    {"_gatherCost", 100.0}, {"_scienceCost", 100.0},
    {"_missionStatus", std::int32_t{10}}, {"_missionType", std::int32_t{10}},
    {"_sourceUsed", 100.0},  {"_adMult", 1.0},       {"_questMult", 1.0}};

// Takes the base by value, so the shared constant stays as it is; an entry of the same name is
// replaced, a new one added.
Values With(Values base, const Values& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

TEST_F(ModelInitializerTest, InitStuffGivesTheNewGameShip) {
  ExpectFields(*ModelInitializer::InitStuff(),
               With(kShipStart, {{"_newEngineCost", 999999999999999.0}, {"_prestigeBonus", 1.0}}));
}

TEST_F(ModelInitializerTest, InitPrestigeUpgradesAndOffline) {
  ExpectFields(*ModelInitializer::InitPrestige(), {{"_prestigeMult", 1.0}});

  auto upgrades = ModelInitializer::InitUpgrades();
  ASSERT_NE(upgrades->UpgradeLevels(), nullptr);
  EXPECT_EQ(*upgrades->UpgradeLevels(), std::vector<double>(6, 0.0));
  // Compares addresses: two records sharing one array would see each other's levels change.
  EXPECT_NE(ModelInitializer::InitUpgrades()->UpgradeLevels(), upgrades->UpgradeLevels());
  // Arrays compare by address here, so only null can equal the field of an empty record.
  upgrades->SetUpgradeLevels(nullptr);  // compare the plain fields only
  ExpectFields(*upgrades, {});

  // Stamped from the engine's clock, to the whole second.
  ExpectFields(*ModelInitializer::InitOffline(), {{"_dateTime", model::Text("2026-12-18 08:15:20Z")}});
  // The clock is read at each call: 3600 seconds on, 08:15:20 becomes 09:15:20.
  fakeClock->AdvanceSeconds(3600);
  EXPECT_EQ(ModelInitializer::InitOffline()->DateTime(), "2026-12-18 09:15:20Z");
}

TEST_F(ModelInitializerTest, FactoriesHandOutNewRecordsAndLeaveTheStoreAlone) {
  // Both records are alive during the comparison, so unequal pointers do mean two records.
  EXPECT_NE(ModelInitializer::InitMoney(), ModelInitializer::InitMoney());
  EXPECT_NE(ModelInitializer::InitStuff(), ModelInitializer::InitStuff());
  EXPECT_FALSE(StorageService::IsInited());
}

// The rule is the fourth root of the stolen money over 100000: 1600000 gives 16 and so 2, 8100000
// gives 81 and so 3. With 5 in force, the 2 is dropped and 5 stays. A negative amount has no real
// root, and 1.5 stays.
TEST_F(ModelInitializerTest, PrestigeMultiplierIsTheFourthRootOfTheMoneyStolenAndNeverFalls) {
  struct Case {
    double moneyStolen, currentMult, mult;
  };
  // The rule's result where it is at least the multiplier in force; the multiplier in force
  // otherwise, so a prestige with nothing stolen keeps a new game's 1 instead of giving 0.
  for (const Case c : {Case{0, 1, 1}, Case{100000, 1, 1}, Case{1600000, 1, 2}, Case{8100000, 1, 3},
                       Case{1600000, 2, 2}, Case{1600000, 5, 5}, Case{50000, 0, std::pow(0.5, 0.25)},
                       Case{-100, 1.5, 1.5}}) {
    SCOPED_TRACE(c.moneyStolen);
    SCOPED_TRACE(c.currentMult);
    auto current = ModelInitializer::InitPrestige();
    current->SetPrestigeMult(c.currentMult);
    // These fields are set to nonzero values so that any of them carried over would fail the zero
    // check below.
    current->SetLevel(4);
    current->SetMoneyStolen(c.moneyStolen);
    current->SetLiesLied(50);
    current->SetFearProduced(3);
    StorageService::SetPrestige(current);
    // Nothing but the multiplier comes from the old record.
    ExpectFields(*ModelInitializer::PrestigePrestige(), {{"_prestigeMult", c.mult}});
    EXPECT_EQ(StorageService::Prestige(), current);
  }
}

TEST_F(ModelInitializerTest, PrestigeOnAnEmptyStoreReadsADefaultRecord) {
  // With nothing stolen the root is 0, so the 1 is the multiplier of the default record. Reading
  // that default must not make the store count as inited.
  EXPECT_EQ(ModelInitializer::PrestigePrestige()->PrestigeMult(), 1);
  EXPECT_EQ(ModelInitializer::QuantStuff()->PrestigeBonus(), 1);
  EXPECT_FALSE(StorageService::IsInited());
}

TEST_F(ModelInitializerTest, QuantStuffKeepsTheLifetimeDistanceAndDerivesTheBonus) {
  struct Case {
    double lifeTime, bonus;
  };
  // The bonus is the root of the distance over 1e10, times 10, plus 1: 2.5e9 gives 0.5 and so 6,
  // 4e10 gives 2 and so 21.
  for (const Case c : {Case{0, 1}, Case{2.5e9, 6}, Case{1e10, 11}, Case{4e10, 21}}) {
    SCOPED_TRACE(c.lifeTime);
    auto current = ModelInitializer::InitStuff();
    current->SetLifeTimeDistance(c.lifeTime);
    // A voyage in full swing: none of it survives.
    current->SetDistance(12345);
    current->SetMissionActive(true);
    current->SetRewardActive(true);
    current->SetRewardTimer(30);
    current->SetIsAdActive(true);
    current->SetAdTimer(60);
    current->SetAdMult(2);
    current->SetEngineLevel(7);
    current->SetCloseCarIsHere(true);
    StorageService::SetStuff(current);
    ExpectFields(*ModelInitializer::QuantStuff(),
                 With(kShipStart, {{"_newEngineCost", 999999999.0},
                                   {"_prestigeBonus", c.bonus},
                                   {"_lifeTimeDistance", c.lifeTime}}));
  }
}

TEST_F(ModelInitializerTest, ALifetimeDistanceBelowZeroOrNotANumberCountsAsZeroForTheBonus) {
  for (const double lifeTime : {-1.0, -1e12, std::nan(""), -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(lifeTime);
    EXPECT_EQ(ModelInitializer::LeapBonus(lifeTime), 1);
    // Only the bonus is compared on this path, as a NaN distance equals nothing, itself included,
    // and would fail a check of the whole record.
    auto current = ModelInitializer::InitStuff();
    current->SetLifeTimeDistance(lifeTime);
    StorageService::SetStuff(current);
    EXPECT_EQ(ModelInitializer::QuantStuff()->PrestigeBonus(), 1);
  }
  // Normal distances keep the formula to the last bit.
  EXPECT_EQ(ModelInitializer::LeapBonus(54e6), std::sqrt(54e6 / 1e10) * 10 + 1);
  // 1e8 over 1e10 is 0.01, its root 0.1, and ten times that plus 1 is 2.
  EXPECT_EQ(ModelInitializer::LeapBonus(1e8), 2);
}

}  // namespace
}  // namespace longhaul::services
