/*
 * Moves the game's records between the store and the storage in use, and replaces them on a reset
 * or prestige. Load finishes an interrupted save, then reads slot by slot and falls back to
 * defaults; Save encodes every record before handing them all to the storage in one commit. Three
 * function statics outlive both: the storage override, the paths found unreadable, and the details
 * of what fell back. A load adds to the unreadable paths, and a later save uses and clears them,
 * so the two calls work as a pair.
 */
#include "game/persistence/DataController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/SizeOptimised.h"
#include "game/core/ModelInitializer.h"
#include "game/core/StorageService.h"
#include "game/core/Utils.h"
#include "game/persistence/Config.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/ValueRanges.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

namespace {

// With a storage set through UseStorage this class can run without an engine; there is then no log
// and the line is dropped.
void LogLine(std::string line) {
  if (engine::Engine::HasCurrent()) engine::Engine::Current().log().Write(std::move(line));
}

// Returns a reference into the slot table itself, so its address can be kept in a PendingWrite and
// compared later. An unknown name is a programming error and throws.
const Config::SaveSlot& SlotNamed(std::string_view fileName) {
  for (const Config::SaveSlot& slot : Config::Slots())
    if (slot.fileName == fileName) return slot;
  throw std::logic_error("no save slot is named " + std::string(fileName));
}

// Null until UseStorage sets it, which makes CurrentStorage use the engine's data folder.
std::shared_ptr<const SaveStorage>& UsedStorage() {
  static std::shared_ptr<const SaveStorage> storage;
  return storage;
}

// Without an override each call builds a new SaveFolder from the folder set at that moment, so a
// session with another folder needs no reset here. Keep nothing in the returned object that a
// later call should find.
std::shared_ptr<const SaveStorage> CurrentStorage() {
  if (UsedStorage()) return UsedStorage();
  return std::make_shared<SaveFolder>(engine::Engine::Current().application().persistentDataPath);
}

// Files that were unreadable when loaded. Their bytes are kept beside them once, at the first
// save that would otherwise overwrite them with the defaults, so a damaged save can still be
// recovered by hand.
std::set<std::string>& UnreadablePaths() {
  // Keyed by full path and not by slot, so sessions with different folders in one process do not
  // mix up their marks.
  static std::set<std::string> paths;
  return paths;
}

std::vector<DataController::FellBackRecord>& FellBack() {
  static std::vector<DataController::FellBackRecord> records;
  return records;
}

// A NaN or an out-of-range value can only come from an edited or damaged file, and once loaded
// no arithmetic ever turns it back into a number, so such a field starts from its default.
void RepairOutOfRange(model::Record& record, const std::function<std::shared_ptr<model::Record>()>& makeDefault,
                      const std::string& path) {
  const std::vector<ValueRanges::OutOfRange> found = ValueRanges::Find(record);
  if (found.empty()) return;
  // Built only once a bad field is found, so an ordinary load does not pay for a second record.
  const std::shared_ptr<model::Record> defaults = makeDefault();
  std::string notANumber, outOfRange;
  for (const ValueRanges::OutOfRange& bad : found) {
    const model::FieldInfo& field = *bad.field;
    const model::FieldValue value = field.get(record);
    if (const model::DoubleArray* array = std::get_if<model::DoubleArray>(&value)) {
      // Only the elements that are NaN change; the default array may be shorter.
      const model::DoubleArray fallback = std::get<model::DoubleArray>(field.get(*defaults));
      // The repair is made in a copy, which then replaces the field's array. With a default of
      // [1], the array [3, NaN, 8] becomes [3, 0, 8]: index 1 is past the end of the default, so
      // it gets 0.
      auto copy = std::make_shared<std::vector<double>>(**array);
      for (std::size_t i = 0; i < copy->size(); ++i)
        if (std::isnan((*copy)[i])) (*copy)[i] = fallback && i < fallback->size() ? (*fallback)[i] : 0.0;
      field.set(record, copy);
    } else {
      field.set(record, field.get(*defaults));
    }
    // The two kinds are gathered apart so that each gives a single log line; only an out-of-range
    // field shows its value, as "name (value)".
    std::string& list = bad.notANumber ? notANumber : outOfRange;
    list += (list.empty() ? "" : ", ") + std::string(field.name) + (bad.notANumber ? "" : " (" + bad.value + ")");
  }
  const std::string recordName(record.Schema().recordName);
  if (!notANumber.empty())
    LogLine(path + ": " + recordName + " held a damaged value (NaN) in " + notANumber +
            "; starting those fields from their defaults");
  if (!outOfRange.empty())
    LogLine(path + ": " + recordName + " held a value no game reaches in " + outOfRange +
            "; starting those fields from their defaults");
}

}  // namespace

// Writes no file itself: it encodes the record and queues it for Commit. The flag tells the
// storage that the bytes now on disk were unreadable at load, so it must be worked out before the
// commit replaces them.
template <class T>
void DataController::WriteModelToFile(const T& targetModel, std::string_view saveFileName,
                                      std::vector<SaveStorage::PendingWrite>& save) {
  const Config::SaveSlot& slot = SlotNamed(saveFileName);
  const bool unreadable = UnreadablePaths().count(CurrentStorage()->PathOf(slot)) != 0;
  save.push_back({&slot, SaveCodec::Encode(targetModel), unreadable});
}

// Missing files return the default quietly, good ones the repaired record, and bad ones the
// default plus a log line, a mark in UnreadablePaths and an entry in FellBack. Being noexcept, it
// must let nothing escape, so even the fallback steps after the catch blocks have their own try.
template <class T>
std::shared_ptr<T> DataController::LoadBaseModel(std::string_view saveFileName,
                                                 std::shared_ptr<T> (*defaultInitializer)()) noexcept {
  try {
    const std::shared_ptr<const SaveStorage> storage = CurrentStorage();
    const Config::SaveSlot& slot = SlotNamed(saveFileName);
    const SaveStorage::Entry entry = storage->Read(slot);
    if (entry.state == SaveStorage::FileState::Missing) return defaultInitializer();
    if (entry.state == SaveStorage::FileState::Read) {
      // A file that was read but holds no record passes null on to the store, with no log line and
      // no FellBack entry.
      if (!entry.record) return nullptr;
      // A record of a type other than T falls through to the unreadable case below. Load asks for
      // model::Record, which any record satisfies.
      if (auto typed = std::dynamic_pointer_cast<T>(entry.record)) {
        RepairOutOfRange(*typed, [&] { return std::shared_ptr<model::Record>(defaultInitializer()); }, entry.path);
        return typed;
      }
    }
    LogLine("File Not found in directory");
    LogLine(entry.path + " is unreadable (" + entry.reason + "); starting that record from its defaults");
    // WriteModelToFile looks this up with PathOf, so the entry's path and PathOf must give the
    // same text for a slot.
    UnreadablePaths().insert(entry.path);
    FellBack().push_back({std::string(slot.schema->recordName), entry.reason, storage->KeptName(slot),
                          storage->Blocked(slot).empty() ? std::string() : std::string(Config::kFilePrefix) + std::string(slot.fileName)});
    return defaultInitializer();
  } catch (const std::exception& e) {
    LogLine("File Not found in directory");
    LogLine("cannot load " + std::string(saveFileName) + ": " + e.what());
  } catch (...) {
    LogLine("File Not found in directory");
  }
  // Reached only when the attempt above threw. SlotNamed may throw again here for an unknown name,
  // hence the separate try.
  try {
    FellBack().push_back({std::string(SlotNamed(saveFileName).schema->recordName), "it could not be loaded", {}, {}});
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
  // With no records in the store there is nothing to write, and callers see that as success.
  if (!StorageService::IsInited()) return true;
  try {
    const std::shared_ptr<const SaveStorage> storage = CurrentStorage();
    if (const std::string note = storage->Recover(); !note.empty()) LogLine(note);
    std::vector<SaveStorage::PendingWrite> save;
    // All records are encoded before Commit is called, so an encoding that throws ends the save
    // before any new bytes reach the storage.
    for (const Config::SaveSlot& slot : Config::Slots()) WriteModelToFile(*slot.get(), slot.fileName, save);
    double stampMs = 0;
    try {
      const engine::UtcTime left = core::Utils::GetDateTime(engine::UtcTime{});
      stampMs = std::chrono::duration<double, std::milli>(left.time_since_epoch()).count();
    } catch (const std::exception&) {
      // A stamp the game cannot read counts as the oldest; the generation orders the saves.
    }
    // One slot that cannot take a file must not cost the player the other four.
    const std::vector<SaveStorage::SkippedSlot> skipped = storage->Commit(save, stampMs);
    // A skipped slot keeps its unreadable mark, so the next save asks again for the old bytes to
    // be kept. With one slot of five skipped, the other four lose their marks. The slots are
    // matched by address, which works because both lists point into the slot table.
    for (const SaveStorage::PendingWrite& w : save) {
      const bool written = std::none_of(skipped.begin(), skipped.end(),
                                        [&](const SaveStorage::SkippedSlot& s) { return s.slot == w.slot; });
      if (written) UnreadablePaths().erase(storage->PathOf(*w.slot));
    }
    for (const SaveStorage::SkippedSlot& s : skipped)
      LogLine("Could not save " + std::string(Config::kFilePrefix) + std::string(s.slot->fileName) + ": " + s.reason);
    return skipped.empty();
  } catch (const std::exception& e) {
    LogLine(std::string("Could not save the game, the save files are as they were: ") + e.what());
    return false;
  }
}

// Recovery, the manifest check and the reading fail separately: an exception in one of the first
// two is logged and the slots are still read. Recovery has to come first, or the slots would be
// read from a half-finished save.
void DataController::Load() {
  try {
    if (const std::string note = CurrentStorage()->Recover(); !note.empty()) LogLine(note);
  } catch (const std::exception& e) {
    LogLine(std::string("Could not finish an interrupted save: ") + e.what());
  }
  // Cleared so that the list describes this load alone. UnreadablePaths is left as it is, because
  // its marks hold until a save has written those slots.
  FellBack().clear();
  try {
    // Nothing is lost with it (the five files load as from before manifests, unchecked), so it
    // is for the log only; the next save writes it whole again.
    if (const std::string why = CurrentStorage()->ManifestDamage(); !why.empty()) LogLine(why);
  } catch (const std::exception& e) {
    LogLine(std::string("The save's manifest could not be looked at: ") + e.what());
  }
  for (const Config::SaveSlot& slot : Config::Slots())
    slot.set(LoadBaseModel<model::Record>(slot.fileName, slot.makeDefault));
}

std::vector<std::string> DataController::FellBackAtLastLoad() {
  std::vector<std::string> names;
  for (const FellBackRecord& r : FellBack()) names.push_back(r.recordName);
  return names;
}

std::vector<DataController::FellBackRecord> DataController::FellBackDetails() { return FellBack(); }

// Only later calls see the change; a Save or Load already holding the old storage keeps it alive.
// The unreadable marks and the FellBack list are not cleared.
void DataController::UseStorage(std::shared_ptr<const SaveStorage> storage) { UsedStorage() = std::move(storage); }

void DataController::ResetGame() {
  StorageService::SetMoney(ModelInitializer::InitMoney());
  StorageService::SetPrestige(ModelInitializer::InitPrestige());
  StorageService::SetOffline(ModelInitializer::InitOffline());
  StorageService::SetUpgrades(ModelInitializer::InitUpgrades());
  StorageService::SetStuff(ModelInitializer::InitStuff());
}

// Money, upgrades and offline start over as in a reset, while prestige and stuff have initialisers
// of their own. The order counts if those read the store: PrestigePrestige runs after money has
// been replaced, and QuantStuff runs last, with the new prestige record in place.
void DataController::PrestigeGame() {
  StorageService::SetMoney(ModelInitializer::InitMoney());
  StorageService::SetPrestige(ModelInitializer::PrestigePrestige());
  StorageService::SetUpgrades(ModelInitializer::InitUpgrades());
  StorageService::SetOffline(ModelInitializer::InitOffline());
  StorageService::SetStuff(ModelInitializer::QuantStuff());
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
