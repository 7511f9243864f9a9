#include "game/core/StorageService.h"

#include "game/core/ModelInitializer.h"

namespace longhaul::services {

namespace {
struct Slots {
  std::shared_ptr<model::ModelMoney> money;
  std::shared_ptr<model::ModelPrestige> prestige;
  std::shared_ptr<model::ModelOffline> offline;
  std::shared_ptr<model::ModelUpgrades> upgrades;
  std::shared_ptr<model::ModelStuff> stuff;
  bool isInited = false;
};

Slots& slots() {
  static Slots s;
  return s;
}

template <class R, class F>
std::shared_ptr<R> GetOrInit(std::shared_ptr<R>& slot, F factory) {
  if (!slot) slot = factory();
  return slot;
}
}  // namespace

std::shared_ptr<model::ModelMoney> StorageService::Money() {
  return GetOrInit(slots().money, ModelInitializer::InitMoney);
}
std::shared_ptr<model::ModelPrestige> StorageService::Prestige() {
  return GetOrInit(slots().prestige, ModelInitializer::InitPrestige);
}
std::shared_ptr<model::ModelOffline> StorageService::Offline() {
  return GetOrInit(slots().offline, ModelInitializer::InitOffline);
}
std::shared_ptr<model::ModelUpgrades> StorageService::Upgrades() {
  return GetOrInit(slots().upgrades, ModelInitializer::InitUpgrades);
}
std::shared_ptr<model::ModelStuff> StorageService::Stuff() {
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

bool StorageService::IsInited() { return slots().isInited; }

void StorageService::ClearForNewSession() { slots() = Slots{}; }

}  // namespace longhaul::services
