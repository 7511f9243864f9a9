/*
 * Moves the five records between the store and the save files. Save encodes the records into a
 * list first and hands that list to SaveFolder in one call, while Load goes slot by slot and turns
 * each file into a record or null for the store. Two static lists outlive the calls: the paths
 * found unreadable, which Save consults and clears, and the names of records that fell back, which
 * the next Load empties.
 */
#include "game/persistence/DataController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "game/core/ModelInitializer.h"
#include "game/core/StorageService.h"
#include "game/persistence/Config.h"
#include "game/persistence/SaveCodec.h"

namespace longhaul::services {

namespace {

void LogLine(std::string line) {
  if (engine::Engine::HasCurrent()) engine::Engine::Current().log().Write(std::move(line));
}

// The match is exact. An unknown name is a programming error and throws, which LoadBaseModel turns
// into the default record.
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
  // Keyed by full path, so sessions with different data folders in one process do not mix their
  // marks.
  static std::set<std::string> paths;
  return paths;
}

std::vector<std::string>& FellBack() {
  static std::vector<std::string> records;
  return records;
}

// A NaN can only come from an edited or damaged file, and once loaded no arithmetic ever turns
// it back into a number, so such a field starts from its default instead. Infinities are left
// alone: the rules store some on purpose.
void RepairNotANumber(model::Record& record, const std::function<std::shared_ptr<model::Record>()>& makeDefault,
                      const std::string& path) {
  // Made at the first damaged field, so a sound record costs no default.
  std::shared_ptr<model::Record> defaults;
  std::string repaired;
  for (const model::FieldInfo& field : record.Schema().fields) {
    const model::FieldValue value = field.get(record);
    bool damaged = false;
    if (const float* f = std::get_if<float>(&value)) damaged = std::isnan(*f);
    if (const double* d = std::get_if<double>(&value)) damaged = std::isnan(*d);
    const model::DoubleArray* array = std::get_if<model::DoubleArray>(&value);
    if (array && *array) damaged = std::any_of((*array)->begin(), (*array)->end(), [](double v) { return std::isnan(v); });
    if (!damaged) continue;
    if (!defaults) defaults = makeDefault();
    if (array) {
      // Only the elements that are NaN change; the default array may be shorter.
      const model::DoubleArray fallback = std::get<model::DoubleArray>(field.get(*defaults));
      // A new array is set instead of changing the shared one. With {1.5, NaN, 7, NaN} and a
      // default of {0, 2} the result is {1.5, 2, 7, 0}: the last index lies past the default's
      // end.
      auto copy = std::make_shared<std::vector<double>>(**array);
      for (std::size_t i = 0; i < copy->size(); ++i)
        if (std::isnan((*copy)[i])) (*copy)[i] = fallback && i < fallback->size() ? (*fallback)[i] : 0.0;
      field.set(record, copy);
    } else {
      field.set(record, field.get(*defaults));
    }
    repaired += (repaired.empty() ? "" : ", ") + std::string(field.name);
  }
  if (!repaired.empty())
    LogLine(path + ": " + std::string(record.Schema().recordName) + " held a damaged value (NaN) in " + repaired +
            "; starting those fields from their defaults");
}

}  // namespace

// Only encodes and queues; the new records reach the disk in WriteTogether. An encoding that
// throws therefore ends the save before any of them is written. The flag marks a file whose old
// bytes are to be kept beside it.
template <class T>
void DataController::WriteModelToFile(const T& targetModel, std::string_view saveFileName,
                                      std::vector<SaveFolder::PendingWrite>& save) {
  const Config::SaveSlot& slot = SlotNamed(saveFileName);
  const bool unreadable = UnreadablePaths().count(CurrentFolder().PathOf(slot)) != 0;
  save.push_back({&slot, SaveCodec::Encode(targetModel), unreadable});
}

// An exception leaving this noexcept function would end the process, hence the separate try around
// each fallback step. The result may be null: from a file that was read but gave no record, or
// from a default that could not be made.
template <class T>
std::shared_ptr<T> DataController::LoadBaseModel(std::string_view saveFileName,
                                                 std::shared_ptr<T> (*defaultInitializer)()) noexcept {
  try {
    const SaveFolder folder = CurrentFolder();
    const SaveFolder::Entry entry = folder.Read(SlotNamed(saveFileName));
    if (entry.state == SaveFolder::FileState::Missing) return defaultInitializer();
    if (entry.state == SaveFolder::FileState::Read) {
      if (!entry.record) return nullptr;
      if (auto typed = std::dynamic_pointer_cast<T>(entry.record)) {
        RepairNotANumber(*typed, [&] { return std::shared_ptr<model::Record>(defaultInitializer()); }, entry.path);
        return typed;
      }
    }
    LogLine("File Not found in directory");
    LogLine(entry.path + " is unreadable (" + entry.reason + "); starting that record from its defaults");
    // The path mark lasts until a save writes this slot; the record name lasts until the next
    // Load.
    UnreadablePaths().insert(entry.path);
    FellBack().push_back(std::string(SlotNamed(saveFileName).schema->recordName));
    return defaultInitializer();
  } catch (const std::exception& e) {
    LogLine("File Not found in directory");
    LogLine("cannot load " + std::string(saveFileName) + ": " + e.what());
  } catch (...) {
    LogLine("File Not found in directory");
  }
  try {
    FellBack().push_back(std::string(SlotNamed(saveFileName).schema->recordName));
  } catch (...) {
    // Only the warning of a later copy is lost.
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
  try {
    const SaveFolder folder = CurrentFolder();
    // Comes before the new set is built, so what an interrupted save left is dealt with before
    // WriteTogether starts.
    if (const std::string note = folder.Recover(); !note.empty()) LogLine(note);
    std::vector<SaveFolder::PendingWrite> save;
    for (const Config::SaveSlot& slot : Config::Slots()) WriteModelToFile(*slot.get(), slot.fileName, save);
    // One slot that cannot take a file must not cost the player the other four.
    const std::vector<SaveFolder::SkippedSlot> skipped = folder.WriteTogether(save);
    for (const SaveFolder::PendingWrite& w : save) {
      const bool written = std::none_of(skipped.begin(), skipped.end(),
                                        [&](const SaveFolder::SkippedSlot& s) { return s.slot == w.slot; });
      // A skipped slot keeps its mark, so the next save still asks for the unreadable bytes to be
      // kept.
      if (written) UnreadablePaths().erase(folder.PathOf(*w.slot));
    }
    for (const SaveFolder::SkippedSlot& s : skipped)
      LogLine("Could not save " + std::string(Config::kFilePrefix) + std::string(s.slot->fileName) + ": " + s.reason);
    return skipped.empty();
  } catch (const std::exception& e) {
    LogLine(std::string("Could not save the game, the save files are as they were: ") + e.what());
    return false;
  }
}

void DataController::Load() {
  try {
    // Recovery must precede the reads, or they would see files that a complete journal is about to
    // replace. If it fails, loading goes on with the files as they are.
    if (const std::string note = CurrentFolder().Recover(); !note.empty()) LogLine(note);
  } catch (const std::exception& e) {
    LogLine(std::string("Could not finish an interrupted save: ") + e.what());
  }
  // LoadBaseModel appends to this list, so without clearing, names from an earlier load would
  // remain.
  FellBack().clear();
  for (const Config::SaveSlot& slot : Config::Slots())
    slot.set(LoadBaseModel<model::Record>(slot.fileName, slot.makeDefault));
}

std::vector<std::string> DataController::FellBackAtLastLoad() { return FellBack(); }

void DataController::ResetGame() {
  StorageService::SetMoney(ModelInitializer::InitMoney());
  StorageService::SetPrestige(ModelInitializer::InitPrestige());
  StorageService::SetOffline(ModelInitializer::InitOffline());
  StorageService::SetUpgrades(ModelInitializer::InitUpgrades());
  StorageService::SetStuff(ModelInitializer::InitStuff());
}

// Differs from ResetGame in two records: prestige comes from PrestigePrestige and stuff from
// QuantStuff instead of their Init makers. Money, upgrades and offline start over in both.
void DataController::PrestigeGame() {
  StorageService::SetMoney(ModelInitializer::InitMoney());
  StorageService::SetPrestige(ModelInitializer::PrestigePrestige());
  StorageService::SetUpgrades(ModelInitializer::InitUpgrades());
  StorageService::SetOffline(ModelInitializer::InitOffline());
  StorageService::SetStuff(ModelInitializer::QuantStuff());
}

}  // namespace longhaul::services
