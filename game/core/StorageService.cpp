/*
 * Fills, replaces and lists the live records behind the header's inline getters. All state sits in
 * live_: a getter that finds its pointer empty calls the matching fill function, which stores a
 * default from ModelInitializer, while a setter overwrites the pointer and raises the inited flag.
 * Slots() wraps the same getters and setters as function pointers on the base Record, so a loop
 * can handle the records without knowing their types.
 */
#include "game/core/StorageService.h"

#include <stdexcept>
#include <string>

#include "game/core/ModelInitializer.h"

namespace longhaul::services {

// constinit makes the build fail if this ever needed code at start-up, so a member added to
// LiveRecords must have a constant initialiser.
constinit StorageService::LiveRecords StorageService::live_;

namespace {
template <class R, class F>
const std::shared_ptr<R>& Fill(std::shared_ptr<R>& slot, F factory) {
  // If the factory throws, the slot stays empty and the next access tries again. Filling does not
  // touch isInited, so a record made on demand leaves IsInited() false.
  if (!slot) slot = factory();
  return slot;
}
}  // namespace

const std::shared_ptr<model::ModelMoney>& StorageService::FillMoney() {
  return Fill(live_.money, ModelInitializer::InitMoney);
}
const std::shared_ptr<model::ModelPrestige>& StorageService::FillPrestige() {
  return Fill(live_.prestige, ModelInitializer::InitPrestige);
}
const std::shared_ptr<model::ModelOffline>& StorageService::FillOffline() {
  return Fill(live_.offline, ModelInitializer::InitOffline);
}
const std::shared_ptr<model::ModelUpgrades>& StorageService::FillUpgrades() {
  return Fill(live_.upgrades, ModelInitializer::InitUpgrades);
}
const std::shared_ptr<model::ModelStuff>& StorageService::FillStuff() {
  return Fill(live_.stuff, ModelInitializer::InitStuff);
}

void StorageService::SetMoney(std::shared_ptr<model::ModelMoney> record) {
  live_.money = std::move(record);
  // Raised even for a null record: the flag says that a setter has run, not that the slot holds
  // something.
  live_.isInited = true;
}
void StorageService::SetPrestige(std::shared_ptr<model::ModelPrestige> record) {
  live_.prestige = std::move(record);
  live_.isInited = true;
}
void StorageService::SetOffline(std::shared_ptr<model::ModelOffline> record) {
  live_.offline = std::move(record);
  live_.isInited = true;
}
void StorageService::SetUpgrades(std::shared_ptr<model::ModelUpgrades> record) {
  live_.upgrades = std::move(record);
  live_.isInited = true;
}
void StorageService::SetStuff(std::shared_ptr<model::ModelStuff> record) {
  live_.stuff = std::move(record);
  live_.isInited = true;
}

namespace {
template <class R>
void SetTyped(std::shared_ptr<model::Record> record, void (*set)(std::shared_ptr<R>)) {
  auto typed = std::dynamic_pointer_cast<R>(record);
  // The cast gives null both for a null record and for one of another type. Testing record as well
  // separates them: null goes on and empties the slot, a mismatch throws before the slot is
  // touched.
  if (record && !typed)
    throw std::invalid_argument("a " + std::string(record->Schema().recordName) + " does not fit the " +
                                std::string(R::StaticSchema().recordName) + " slot");
  set(std::move(typed));
}
}  // namespace

const std::vector<StorageService::Slot>& StorageService::Slots() {
  using model::Record;
  // Built once, on the first call. makeDefault leaves the live slot alone; get returns a share
  // that outlives a replacement, whereas the raw pointer from peek lasts only as long as something
  // still holds that record.
  static const std::vector<Slot> slots{
      {"ModelMoney", "GAME_FILE_SAVE_MONEY", &model::ModelMoney::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitMoney(); },
       []() -> std::shared_ptr<Record> { return Money(); },
       []() -> const Record* { return Money().get(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetMoney); }},
      {"ModelPrestige", "PrestigeSave", &model::ModelPrestige::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitPrestige(); },
       []() -> std::shared_ptr<Record> { return Prestige(); },
       []() -> const Record* { return Prestige().get(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetPrestige); }},
      {"ModelOffline", "OfflineSave", &model::ModelOffline::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitOffline(); },
       []() -> std::shared_ptr<Record> { return Offline(); },
       []() -> const Record* { return Offline().get(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetOffline); }},
      {"ModelUpgrades", "UpgradesSave", &model::ModelUpgrades::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitUpgrades(); },
       []() -> std::shared_ptr<Record> { return Upgrades(); },
       []() -> const Record* { return Upgrades().get(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetUpgrades); }},
      {"ModelStuff", "StuffSave", &model::ModelStuff::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitStuff(); },
       []() -> std::shared_ptr<Record> { return Stuff(); },
       []() -> const Record* { return Stuff().get(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetStuff); }},
  };
  return slots;
}

const StorageService::Slot* StorageService::FindSlot(std::string_view recordName) {
  for (const Slot& slot : Slots())
    if (slot.recordName == recordName) return &slot;
  // An unknown name gives null, so callers test the result; a found pointer stays valid, as the
  // table never changes.
  return nullptr;
}

bool StorageService::IsInited() { return live_.isInited; }

// Drops the store's shares only. A reference to a slot taken earlier now reads null until a getter
// fills that slot again.
void StorageService::ClearForNewSession() { live_ = LiveRecords{}; }

}  // namespace longhaul::services
