#include "game/persistence/Config.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "game/core/ModelInitializer.h"

namespace longhaul::services {

std::string Config::GAME_FILE_PATH() {
  return GameFilePathFor(engine::Engine::Current().application().persistentDataPath);
}

std::string Config::GameFilePathFor(std::string_view dataFolder) {
  // An empty folder would put the saves at the file system root.
  if (dataFolder.empty()) throw std::runtime_error("no persistent data folder is set");
  std::string path(dataFolder);
  if (path.back() != '/') path += '/';
  return path + std::string(kFilePrefix);
}

const std::vector<Config::SaveSlot>& Config::Slots() {
  static const std::vector<SaveSlot> slots{
      {"GAME_FILE_SAVE_MONEY", &model::ModelMoney::StaticSchema(),
       []() -> std::shared_ptr<model::Record> { return ModelInitializer::InitMoney(); }},
      {"PrestigeSave", &model::ModelPrestige::StaticSchema(),
       []() -> std::shared_ptr<model::Record> { return ModelInitializer::InitPrestige(); }},
      {"OfflineSave", &model::ModelOffline::StaticSchema(),
       []() -> std::shared_ptr<model::Record> { return ModelInitializer::InitOffline(); }},
      {"UpgradesSave", &model::ModelUpgrades::StaticSchema(),
       []() -> std::shared_ptr<model::Record> { return ModelInitializer::InitUpgrades(); }},
      {"StuffSave", &model::ModelStuff::StaticSchema(),
       []() -> std::shared_ptr<model::Record> { return ModelInitializer::InitStuff(); }},
  };
  return slots;
}

const Config::SaveSlot* Config::FindSlot(std::string_view recordName) {
  for (const SaveSlot& slot : Slots())
    if (slot.schema->recordName == recordName) return &slot;
  return nullptr;
}

}  // namespace longhaul::services
