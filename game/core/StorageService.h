#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/core/Models.h"

namespace longhaul::services {

// The one place the five state records live while the game runs. Components fetch a record
// each time they need one, so a record replaced here takes effect everywhere at once. An empty
// slot is filled with a new game's record on first access. The getters hand out the slot itself:
// a caller that keeps a record across a replacement copies the pointer (auto m = Money()).
class StorageService {
 public:
  StorageService() = delete;

  // Inline, as the components read them many times a frame; only the first access goes further.
  static const std::shared_ptr<model::ModelMoney>& Money() { return live_.money ? live_.money : FillMoney(); }
  static const std::shared_ptr<model::ModelPrestige>& Prestige() {
    return live_.prestige ? live_.prestige : FillPrestige();
  }
  static const std::shared_ptr<model::ModelOffline>& Offline() { return live_.offline ? live_.offline : FillOffline(); }
  static const std::shared_ptr<model::ModelUpgrades>& Upgrades() {
    return live_.upgrades ? live_.upgrades : FillUpgrades();
  }
  static const std::shared_ptr<model::ModelStuff>& Stuff() { return live_.stuff ? live_.stuff : FillStuff(); }

  // Stores the record unchanged (an empty one empties the slot) and marks the store inited.
  static void SetMoney(std::shared_ptr<model::ModelMoney> record);
  static void SetPrestige(std::shared_ptr<model::ModelPrestige> record);
  static void SetOffline(std::shared_ptr<model::ModelOffline> record);
  static void SetUpgrades(std::shared_ptr<model::ModelUpgrades> record);
  static void SetStuff(std::shared_ptr<model::ModelStuff> record);

  static bool IsInited();

  // One record's slot, as every loop over the five records sees it: the save lifecycle, the
  // console and the save tool.
  struct Slot {
    std::string_view recordName;  // "ModelMoney"
    std::string_view fileName;    // "GAME_FILE_SAVE_MONEY": the name players' folders hold
    const model::RecordSchema* schema;
    std::shared_ptr<model::Record> (*makeDefault)();  // a new game's record
    std::shared_ptr<model::Record> (*get)();          // the live record, made on first access
    const model::Record* (*peek)();                   // the same, without a share of it
    // Stores a record of this slot's type; throws std::invalid_argument for another type.
    void (*set)(std::shared_ptr<model::Record>);
  };
  // The five slots in save and load order.
  static const std::vector<Slot>& Slots();
  static const Slot* FindSlot(std::string_view recordName);

  // Back to the state of a fresh process: every slot empty, not inited. For hosts that run
  // several game sessions in one process (tests, tools); the game itself never calls it.
  static void ClearForNewSession();

 private:
  struct LiveRecords {
    std::shared_ptr<model::ModelMoney> money;
    std::shared_ptr<model::ModelPrestige> prestige;
    std::shared_ptr<model::ModelOffline> offline;
    std::shared_ptr<model::ModelUpgrades> upgrades;
    std::shared_ptr<model::ModelStuff> stuff;
    bool isInited = false;
  };
  // Constant-initialised, so it is there before any other static is made and needs no guard.
  static LiveRecords live_;

  static const std::shared_ptr<model::ModelMoney>& FillMoney();
  static const std::shared_ptr<model::ModelPrestige>& FillPrestige();
  static const std::shared_ptr<model::ModelOffline>& FillOffline();
  static const std::shared_ptr<model::ModelUpgrades>& FillUpgrades();
  static const std::shared_ptr<model::ModelStuff>& FillStuff();
};

}  // namespace longhaul::services
