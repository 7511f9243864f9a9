/*
 * Tests a store of five shared records that is reached through static functions. A get on an empty
 * slot makes a default record and keeps it; a set replaces the record, and after a set with
 * nullptr a get gives a new default. The inited flag is raised by sets, even empty ones, but not
 * by gets. The slots are static state that outlives a test, so the fixture clears them first, and
 * a table of closures runs the same checks over each slot.
 */
#include "game/core/StorageService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/Clock.h"
#include "engine/Engine.h"

namespace longhaul::services {
namespace {

class StorageServiceTest : public ::testing::Test {
 protected:
  // The fake clock stands at the epoch, and the default Offline record is expected to carry that
  // time as 1970-01-01 00:00:00Z.
  StorageServiceTest() : engine(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    StorageService::ClearForNewSession();
  }
  engine::Engine engine;
};

TEST_F(StorageServiceTest, FirstGetMakesADefaultRecordAndKeepsIt) {
  auto money = StorageService::Money();
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->Fuel(), 10);
  EXPECT_EQ(money->MaxSpeed(), 20);
  EXPECT_EQ(money->CashForDistance(), 12);
  EXPECT_EQ(StorageService::Money(), money);

  // Each slot fills with its own factory's record.
  EXPECT_EQ(StorageService::Prestige()->PrestigeMult(), 1);
  EXPECT_TRUE(StorageService::Offline()->DateTime().has_value());
  EXPECT_EQ(StorageService::Upgrades()->UpgradeLevels()->size(), 6u);
  EXPECT_EQ(StorageService::Stuff()->ResearchPoints(), 99);
  EXPECT_EQ(StorageService::Prestige(), StorageService::Prestige());
  EXPECT_EQ(StorageService::Offline(), StorageService::Offline());
  EXPECT_EQ(StorageService::Upgrades(), StorageService::Upgrades());
  EXPECT_EQ(StorageService::Stuff(), StorageService::Stuff());
  EXPECT_FALSE(StorageService::IsInited());
}

// Per slot: put a record in, put an empty one in, and read what the slot gives afterwards.
struct SlotCase {
  const char* name;
  std::function<void()> setRecord;
  std::function<void()> setEmpty;
  // Erasing the type to shared_ptr<void> lets five record types share one signature; comparisons
  // still tell whether it is the same object.
  std::function<std::shared_ptr<void>()> get;
  // Reads a field whose factory value differs from that of a bare record, such as FuelVolume, 30
  // against 0. It goes through the getter, so calling it on an empty slot fills the slot.
  std::function<bool()> holdsDefaults;
};

std::vector<SlotCase> Slots() {
  using S = StorageService;
  return {
      {"Money", [] { S::SetMoney(std::make_shared<model::ModelMoney>()); }, [] { S::SetMoney(nullptr); },
       [] { return std::shared_ptr<void>(S::Money()); }, [] { return S::Money()->FuelVolume() == 30; }},
      {"Prestige", [] { S::SetPrestige(std::make_shared<model::ModelPrestige>()); },
       [] { S::SetPrestige(nullptr); }, [] { return std::shared_ptr<void>(S::Prestige()); },
       [] { return S::Prestige()->PrestigeMult() == 1; }},
      {"Offline", [] { S::SetOffline(std::make_shared<model::ModelOffline>()); },
       [] { S::SetOffline(nullptr); }, [] { return std::shared_ptr<void>(S::Offline()); },
       [] { return S::Offline()->DateTime() == "1970-01-01 00:00:00Z"; }},
      {"Upgrades", [] { S::SetUpgrades(std::make_shared<model::ModelUpgrades>()); },
       [] { S::SetUpgrades(nullptr); }, [] { return std::shared_ptr<void>(S::Upgrades()); },
       [] { return S::Upgrades()->UpgradeLevels() != nullptr; }},
      {"Stuff", [] { S::SetStuff(std::make_shared<model::ModelStuff>()); }, [] { S::SetStuff(nullptr); },
       [] { return std::shared_ptr<void>(S::Stuff()); }, [] { return S::Stuff()->AdMult() == 1; }},
  };
}

TEST_F(StorageServiceTest, SettingAnySlotMarksTheStoreInited) {
  for (const auto& slot : Slots()) {
    SCOPED_TRACE(slot.name);
    // The flag is shared by the five slots, so without this clear the set from the previous round
    // would leave it raised.
    StorageService::ClearForNewSession();
    slot.get();
    EXPECT_FALSE(StorageService::IsInited());
    slot.setRecord();
    EXPECT_TRUE(StorageService::IsInited());

    StorageService::ClearForNewSession();
    slot.setEmpty();
    EXPECT_TRUE(StorageService::IsInited());
  }
}

TEST_F(StorageServiceTest, SetRecordIsReturnedAsIsAndAnEmptySetGivesANewDefault) {
  for (const auto& slot : Slots()) {
    SCOPED_TRACE(slot.name);
    slot.setRecord();
    // Holding the old record keeps its memory in use, so the refilled one can't land at the same
    // address and make the inequality check below fail by chance.
    const auto stored = slot.get();
    EXPECT_EQ(slot.get(), stored);
    EXPECT_FALSE(slot.holdsDefaults());  // the all-zero record, unchanged by the store

    slot.setEmpty();
    const auto refilled = slot.get();
    EXPECT_NE(refilled, stored);
    EXPECT_TRUE(slot.holdsDefaults());
    EXPECT_EQ(slot.get(), refilled);
    EXPECT_TRUE(StorageService::IsInited());
  }
}

TEST_F(StorageServiceTest, ClearForNewSessionEmptiesEverySlot) {
  auto money = StorageService::Money();
  // Raises the flag and stores a record without the default 99 points, so both checks after the
  // clear depend on it.
  StorageService::SetStuff(std::make_shared<model::ModelStuff>());
  StorageService::ClearForNewSession();
  EXPECT_FALSE(StorageService::IsInited());
  EXPECT_NE(StorageService::Money(), money);
  EXPECT_EQ(StorageService::Stuff()->ResearchPoints(), 99);
}

}  // namespace
}  // namespace longhaul::services
