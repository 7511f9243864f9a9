#include "game/persistence/DataController.h"

#include <set>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "game/core/ModelInitializer.h"
#include "game/core/StorageService.h"
#include "game/persistence/Config.h"
#include "game/persistence/SaveFolder.h"

namespace longhaul::services {

namespace {

void LogLine(std::string line) {
  if (engine::Engine::HasCurrent()) engine::Engine::Current().log().Write(std::move(line));
}

const Config::SaveSlot& SlotNamed(std::string_view fileName) {
  for (const Config::SaveSlot& slot : Config::Slots())
    if (slot.fileName == fileName) return slot;
  throw std::logic_error("no save slot is named " + std::string(fileName));
}

SaveFolder CurrentFolder() {
  return SaveFolder(engine::Engine::Current().application().persistentDataPath);
}

// Files that were unreadable when loaded. Their bytes are kept beside them once, at the first
// save that would otherwise overwrite them with the defaults, so a damaged save can still be
// recovered by hand.
std::set<std::string>& UnreadablePaths() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

template <class T>
void DataController::WriteModelToFile(const T& targetModel, std::string_view saveFileName) {
  const SaveFolder folder = CurrentFolder();
  const Config::SaveSlot& slot = SlotNamed(saveFileName);
  const std::string path = folder.PathOf(slot);
  if (UnreadablePaths().count(path) != 0) {
    folder.KeepUnreadableCopy(slot);
    UnreadablePaths().erase(path);
  }
  folder.Write(slot, targetModel);
}

template <class T>
std::shared_ptr<T> DataController::LoadBaseModel(std::string_view saveFileName,
                                                 std::shared_ptr<T> (*defaultInitializer)()) noexcept {
  try {
    const SaveFolder folder = CurrentFolder();
    const SaveFolder::Entry entry = folder.Read(SlotNamed(saveFileName));
    if (entry.state == SaveFolder::FileState::Missing) return defaultInitializer();
    if (entry.state == SaveFolder::FileState::Read) {
      if (!entry.record) return nullptr;
      if (auto typed = std::dynamic_pointer_cast<T>(entry.record)) return typed;
    }
    LogLine("File Not found in directory");
    LogLine(entry.path + " is unreadable (" + entry.reason + "); starting that record from its defaults");
    UnreadablePaths().insert(entry.path);
    return defaultInitializer();
  } catch (const std::exception& e) {
    LogLine("File Not found in directory");
    LogLine("cannot load " + std::string(saveFileName) + ": " + e.what());
  } catch (...) {
    LogLine("File Not found in directory");
  }
  try {
    return defaultInitializer();
  } catch (...) {
    // The store makes the default record itself on first access.
    return nullptr;
  }
}

bool DataController::Save() {
  if (!StorageService::IsInited()) return true;
  std::string_view current = "the save folder";
  try {
    CurrentFolder().RemoveLeftoverTemporaries();
    for (const Config::SaveSlot& slot : Config::Slots()) {
      current = slot.fileName;
      WriteModelToFile(*slot.get(), current);
    }
    return true;
  } catch (const std::exception& e) {
    LogLine("Could not save " + std::string(Config::kFilePrefix) + std::string(current) + ": " + e.what());
    return false;
  }
}

void DataController::Load() {
  for (const Config::SaveSlot& slot : Config::Slots())
    slot.set(LoadBaseModel<model::Record>(slot.fileName, slot.makeDefault));
}

void DataController::ResetGame() {
  StorageService::SetMoney(ModelInitializer::InitMoney());
  StorageService::SetPrestige(ModelInitializer::InitPrestige());
  StorageService::SetOffline(ModelInitializer::InitOffline());
  StorageService::SetUpgrades(ModelInitializer::InitUpgrades());
  StorageService::SetStuff(ModelInitializer::InitStuff());
}

void DataController::PrestigeGame() {
  StorageService::SetMoney(ModelInitializer::InitMoney());
  StorageService::SetPrestige(ModelInitializer::PrestigePrestige());
  StorageService::SetUpgrades(ModelInitializer::InitUpgrades());
  StorageService::SetOffline(ModelInitializer::InitOffline());
  StorageService::SetStuff(ModelInitializer::QuantStuff());
}

}  // namespace longhaul::services
