#include "game/core/StorageService.h"

#include <stdexcept>
#include <string>

#include "game/core/ModelInitializer.h"

namespace longhaul::services {

namespace {
struct LiveRecords {
  std::shared_ptr<model::ModelMoney> money;
  std::shared_ptr<model::ModelPrestige> prestige;
  std::shared_ptr<model::ModelOffline> offline;
  std::shared_ptr<model::ModelUpgrades> upgrades;
  std::shared_ptr<model::ModelStuff> stuff;
  bool isInited = false;
};

LiveRecords& slots() {
  static LiveRecords s;
  return s;
}

template <class R, class F>
const std::shared_ptr<R>& GetOrInit(std::shared_ptr<R>& slot, F factory) {
  if (!slot) slot = factory();
  return slot;
}
}  // namespace

const std::shared_ptr<model::ModelMoney>& StorageService::Money() {
  return GetOrInit(slots().money, ModelInitializer::InitMoney);
}
const std::shared_ptr<model::ModelPrestige>& StorageService::Prestige() {
  return GetOrInit(slots().prestige, ModelInitializer::InitPrestige);
}
const std::shared_ptr<model::ModelOffline>& StorageService::Offline() {
  return GetOrInit(slots().offline, ModelInitializer::InitOffline);
}
const std::shared_ptr<model::ModelUpgrades>& StorageService::Upgrades() {
  return GetOrInit(slots().upgrades, ModelInitializer::InitUpgrades);
}
const std::shared_ptr<model::ModelStuff>& StorageService::Stuff() {
  return GetOrInit(slots().stuff, ModelInitializer::InitStuff);
}

void StorageService::SetMoney(std::shared_ptr<model::ModelMoney> record) {
  slots().money = std::move(record);
  slots().isInited = true;
}
void StorageService::SetPrestige(std::shared_ptr<model::ModelPrestige> record) {
  slots().prestige = std::move(record);
  slots().isInited = true;
}
void StorageService::SetOffline(std::shared_ptr<model::ModelOffline> record) {
  slots().offline = std::move(record);
  slots().isInited = true;
}
void StorageService::SetUpgrades(std::shared_ptr<model::ModelUpgrades> record) {
  slots().upgrades = std::move(record);
  slots().isInited = true;
}
void StorageService::SetStuff(std::shared_ptr<model::ModelStuff> record) {
  slots().stuff = std::move(record);
  slots().isInited = true;
}

namespace {
template <class R>
void SetTyped(std::shared_ptr<model::Record> record, void (*set)(std::shared_ptr<R>)) {
  auto typed = std::dynamic_pointer_cast<R>(record);
  if (record && !typed)
    throw std::invalid_argument("a " + std::string(record->Schema().recordName) + " does not fit the " +
                                std::string(R::StaticSchema().recordName) + " slot");
  set(std::move(typed));
}
}  // namespace

const std::vector<StorageService::Slot>& StorageService::Slots() {
  using model::Record;
  static const std::vector<Slot> slots{
      {"ModelMoney", "GAME_FILE_SAVE_MONEY", &model::ModelMoney::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitMoney(); },
       []() -> std::shared_ptr<Record> { return Money(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetMoney); }},
      {"ModelPrestige", "PrestigeSave", &model::ModelPrestige::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitPrestige(); },
       []() -> std::shared_ptr<Record> { return Prestige(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetPrestige); }},
      {"ModelOffline", "OfflineSave", &model::ModelOffline::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitOffline(); },
       []() -> std::shared_ptr<Record> { return Offline(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetOffline); }},
      {"ModelUpgrades", "UpgradesSave", &model::ModelUpgrades::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitUpgrades(); },
       []() -> std::shared_ptr<Record> { return Upgrades(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetUpgrades); }},
      {"ModelStuff", "StuffSave", &model::ModelStuff::StaticSchema(),
       []() -> std::shared_ptr<Record> { return ModelInitializer::InitStuff(); },
       []() -> std::shared_ptr<Record> { return Stuff(); },
       [](std::shared_ptr<Record> r) { SetTyped(std::move(r), &SetStuff); }},
  };
  return slots;
}

const StorageService::Slot* StorageService::FindSlot(std::string_view recordName) {
  for (const Slot& slot : Slots())
    if (slot.recordName == recordName) return &slot;
  return nullptr;
}

bool StorageService::IsInited() { return slots().isInited; }

void StorageService::ClearForNewSession() { slots() = LiveRecords{}; }

}  // namespace longhaul::services
