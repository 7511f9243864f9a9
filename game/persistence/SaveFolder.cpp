/*
 * Reads and writes the save files and their manifest as one set. A write puts the new files beside
 * the old ones under temporary names, lists them in a journal and only then renames them, so after
 * an interruption Recover can either finish the new set or fall back to the old one. Reads look
 * through a complete journal to the temporaries it names and so see what the game would load.
 * Write and WriteAll run Recover before WriteTogether, and Import and Set end in those two once
 * their input has been checked.
 */
#include "game/persistence/SaveFolder.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/SizeOptimised.h"
#include "game/core/RecordJson.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveJournal.h"
#include "game/persistence/SaveManifest.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

namespace {
// The one key of a dump that is not a record. Dump puts the state of each file under it, and
// Import lets it pass without reading it.
constexpr std::string_view kFilesKey = "files";
}

SaveFolder::SaveFolder(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::string SaveFolder::PathOf(const Config::SaveSlot& slot) const {
  return Config::GameFilePathFor(dataFolder_) + std::string(slot.fileName);
}

// The names a journal is expected to target, and whose leftover temporaries Recover clears away.
// The manifest belongs to them because it is replaced together with the files.
std::vector<std::string> SaveFolder::SlotFileNames() const {
  std::vector<std::string> names;
  for (const Config::SaveSlot& slot : Config::Slots())
    names.push_back(std::string(Config::kFilePrefix) + std::string(slot.fileName));
  names.push_back(std::string(SaveManifest::kFileName));
  return names;
}

namespace {

// Where the bytes of name are as the game would load them: an interrupted save's temporary when
// a complete journal names one, else the file itself.
std::string AsLoaded(const std::string& folder, const std::string& name, const std::vector<std::string>& allowed,
                     bool* pending) {
  if (const auto journal = SaveJournal::ReadComplete(folder, allowed, SaveFolder::kMaxFileBytes)) {
    for (const SaveJournal::Entry& e : *journal) {
      const std::string temporary = folder + "/" + e.temporary;
      // The interruption may have come after this file's rename. Its temporary is then gone and
      // the new bytes are already under the target's own name.
      if (e.target == name && AtomicFile::KindAt(temporary) != AtomicFile::Kind::Missing) {
        if (pending) *pending = true;
        return temporary;
      }
    }
  }
  return folder + "/" + name;
}

}  // namespace

// Gives nothing when the manifest is missing, cannot be read, does not decode or describes an
// earlier set. Read then goes by decoding alone, so a lost manifest does not cost the player the
// save.
std::optional<SaveManifest> SaveFolder::Manifest(std::string* reason) const {
  // A journal of an older version names no manifest: the one there describes the files before it.
  if (const auto journal = SaveJournal::ReadComplete(dataFolder_, SlotFileNames(), kMaxFileBytes)) {
    const bool named = std::any_of(journal->begin(), journal->end(),
                                   [](const SaveJournal::Entry& e) { return e.target == SaveManifest::kFileName; });
    if (!named) {
      if (reason) *reason = "an interrupted save from before manifests replaces the files it describes";
      return std::nullopt;
    }
  }
  // Looked up the same way as the save files, so that after an interrupted save the new files are
  // compared with the new manifest and not with the old one.
  const std::string path = AsLoaded(dataFolder_, std::string(SaveManifest::kFileName), SlotFileNames(), nullptr);
  const AtomicFile::ReadResult file = AtomicFile::Read(path, kMaxFileBytes);
  if (file.status == AtomicFile::ReadResult::Status::Missing) {
    if (reason) *reason = "there is no manifest";
    return std::nullopt;
  }
  if (file.status == AtomicFile::ReadResult::Status::Failed) {
    if (reason) *reason = "the manifest cannot be read: " + file.error;
    return std::nullopt;
  }
  return SaveManifest::Decode(file.bytes, reason);
}

// An empty result means there is nothing to report. Having no manifest at all is no damage either,
// since a folder from before manifests has none.
std::string SaveFolder::ManifestDamage() const {
  const std::string name(SaveManifest::kFileName);
  const std::string path = AsLoaded(dataFolder_, name, SlotFileNames(), nullptr);
  if (AtomicFile::KindAt(path) == AtomicFile::Kind::Missing) return {};
  std::string reason;
  if (Manifest(&reason)) return {};
  // One left behind by an interrupted save from before manifests is out of date, not damaged.
  if (const auto journal = SaveJournal::ReadComplete(dataFolder_, SlotFileNames(), kMaxFileBytes);
      journal && std::none_of(journal->begin(), journal->end(), [&](const SaveJournal::Entry& e) { return e.target == name; }))
    return {};
  return dataFolder_ + "/" + name + " is damaged (" + reason +
         "): the save files load without their check, and the next save writes it again";
}

// Finds the bytes, compares them with the manifest and decodes them, stopping at the first step
// that fails. It changes nothing on disk, so an interrupted save stays pending until Recover runs.
SaveFolder::Entry SaveFolder::Read(const Config::SaveSlot& slot) const {
  Entry entry;
  entry.slot = &slot;
  entry.path = PathOf(slot);
  const std::string name = std::string(Config::kFilePrefix) + std::string(slot.fileName);
  // The bytes may come from a temporary while entry.path keeps naming the final file.
  // entry.pending tells the two cases apart.
  const std::string from = AsLoaded(dataFolder_, name, SlotFileNames(), &entry.pending);
  const AtomicFile::ReadResult file = AtomicFile::Read(from, kMaxFileBytes);
  if (file.status == AtomicFile::ReadResult::Status::Missing) return entry;
  if (file.status == AtomicFile::ReadResult::Status::Failed) {
    entry.state = FileState::Unreadable;
    entry.reason = file.error;
    return entry;
  }
  // Comes before the result of decoding counts, because a changed file can still decode into a
  // valid record with other values.
  if (const auto manifest = Manifest()) {
    if (std::string why = manifest->Mismatch(name, file.bytes); !why.empty()) {
      entry.state = FileState::Unreadable;
      // What the decoder makes of them too, for whoever looks into the file.
      const auto decoded = SaveCodec::Decode(file.bytes, *slot.schema);
      if (decoded.status == SaveCodec::Decoded::Status::Unreadable) why += ": " + decoded.reason;
      entry.reason = std::move(why);
      return entry;
    }
  }
  SaveCodec::Decoded decoded = SaveCodec::Decode(file.bytes, *slot.schema);
  if (decoded.status == SaveCodec::Decoded::Status::Unreadable) {
    entry.state = FileState::Unreadable;
    entry.reason = std::move(decoded.reason);
    return entry;
  }
  // A stream that holds a null object also ends up here, with state Read and no record. Callers
  // must therefore test the record as well as the state, as Dump, RecordsAsLoaded and Set do.
  entry.state = FileState::Read;
  entry.record = std::move(decoded.record);
  return entry;
}

std::string SaveFolder::KeptName(const Config::SaveSlot& slot) const {
  // A save leaves a folder where it is (it is not the game's to move), so nothing is kept.
  if (!Blocked(slot).empty()) return {};
  return std::string(Config::kFilePrefix) + std::string(slot.fileName) + std::string(Config::kUnreadableSuffix);
}

// An empty result means the slot can be written. A missing file does not block it; only a folder
// under the file's name does.
std::string SaveFolder::Blocked(const Config::SaveSlot& slot) const {
  if (AtomicFile::KindAt(PathOf(slot)) == AtomicFile::Kind::Folder) return "a folder is in the place of the file";
  return {};
}

namespace {

std::string FileNameOf(const Config::SaveSlot& slot) {
  return std::string(Config::kFilePrefix) + std::string(slot.fileName);
}

// Folders that exist already are no error, so each save can call this without looking first.
void CreateFolders(const std::string& prefix) {
  std::error_code ec;
  std::filesystem::create_directories(prefix, ec);
  if (ec) throw std::runtime_error("cannot create the folder " + prefix + ": " + ec.message());
}

}  // namespace

// Replaces the given slots as one set. Blocked slots are dropped first and the others go ahead. A
// failure while the set is being prepared is thrown and the old files stay; once the renames have
// begun, a file that cannot be replaced is reported in the result beside the blocked ones. Callers
// must look at both.
std::vector<SaveFolder::SkippedSlot> SaveFolder::WriteTogether(std::vector<PendingWrite> writes, double stampMs) const {
  std::vector<SkippedSlot> skipped;
  std::erase_if(writes, [&](const PendingWrite& w) {
    std::string reason = Blocked(*w.slot);
    if (reason.empty()) return false;
    skipped.push_back({w.slot, std::move(reason)});
    return true;
  });
  CreateFolders(Config::GameFilePathFor(dataFolder_));
  // With nothing to write, the manifest and its generation stay as they were.
  if (writes.empty()) return skipped;

  // The manifest names what this save writes and keeps what it knew of the files it leaves.
  SaveManifest manifest = Manifest().value_or(SaveManifest{});
  // A save of one slot keeps the manifest's entries for the other files. Without a usable manifest
  // the count starts from a fresh SaveManifest, which then lists just the files written now.
  manifest.version.generation = SaveGeneration::Next(manifest.version.generation);
  // A negative stamp means the caller has none, and the earlier one is kept.
  if (stampMs >= 0) manifest.version.stampMs = stampMs;
  for (const PendingWrite& w : writes) manifest.Put(FileNameOf(*w.slot), w.bytes);
  const std::string manifestText = manifest.Encode();
  const std::vector<std::uint8_t> manifestBytes(manifestText.begin(), manifestText.end());
  const std::string manifestPath = dataFolder_ + "/" + std::string(SaveManifest::kFileName);

  std::vector<SaveJournal::Entry> entries;
  // Every file is written before any is flushed, so the disk takes the save in one go; the
  // journal is flushed last, so a whole journal on the disk means its temporaries are too.
  std::vector<AtomicFile::Unflushed> unflushed;
  const bool journal = true;
  bool journalWritten = false;
  // Undoes the preparation by removing the temporaries listed so far and the journal, if it was
  // written. Errors in doing so go into ec and are dropped, so the caller sees the failure that
  // led here.
  const auto discard = [&] {
    unflushed.clear();
    std::error_code ec;
    for (const SaveJournal::Entry& e : entries) std::filesystem::remove(dataFolder_ + "/" + e.temporary, ec);
    if (journalWritten) std::filesystem::remove(SaveJournal::PathIn(dataFolder_), ec);
  };
  // Puts the file's name in front of the cause, since the caller passes the message on and a set
  // has several files.
  const auto named = [](std::string_view name, const std::runtime_error& e) {
    return std::runtime_error(std::string(name) + ": " + e.what());
  };
  try {
    for (const PendingWrite& w : writes) {
      try {
        unflushed.push_back(AtomicFile::CreateTemporary(PathOf(*w.slot), w.bytes));
      } catch (const std::runtime_error& e) {
        throw named(FileNameOf(*w.slot), e);
      }
      const std::string& temporary = unflushed.back().path();
      SaveJournal::Entry entry;
      entry.target = FileNameOf(*w.slot);
      // The journal holds bare names, which readers join to the folder again: "a/b/c.tmp" is
      // stored as "c.tmp". Without a slash, rfind gives npos, npos + 1 is 0, and the whole name is
      // kept.
      entry.temporary = temporary.substr(temporary.rfind('/') + 1);
      entry.size = w.bytes.size();
      entry.checksum = SaveJournal::Checksum(w.bytes);
      entry.keepOld = w.keepOld;
      entries.push_back(std::move(entry));
    }
    // Last, so the renames put it in place after the files it describes.
    try {
      unflushed.push_back(AtomicFile::CreateTemporary(manifestPath, manifestBytes));
    } catch (const std::runtime_error& e) {
      throw named(SaveManifest::kFileName, e);
    }
    {
      const std::string& temporary = unflushed.back().path();
      SaveJournal::Entry entry;
      entry.target = std::string(SaveManifest::kFileName);
      entry.temporary = temporary.substr(temporary.rfind('/') + 1);
      entry.size = manifestBytes.size();
      entry.checksum = SaveJournal::Checksum(manifestBytes);
      entries.push_back(std::move(entry));
    }
    // One file needs no journal: its rename alone is the switch from old to new.
    if (journal) {
      try {
        // Has to come after all other temporaries, both because the journal lists them and because
        // the loop below flushes in the order of this vector.
        unflushed.push_back(SaveJournal::Write(dataFolder_, entries));
        journalWritten = true;
      } catch (const std::runtime_error& e) {
        throw named(SaveJournal::kFileName, e);
      }
    }
    for (AtomicFile::Unflushed& file : unflushed) {
      try {
        file.Flush();
      } catch (const std::runtime_error& e) {
        throw named(file.path().substr(file.path().rfind('/') + 1), e);
      }
    }
    // The names of the temporaries and the journal reach the disk before any rename can.
    if (journal) AtomicFile::SyncFolder(dataFolder_);
  } catch (...) {
    discard();
    throw;
  }
  // From here the new set is the save: what fails now is one slot's loss, not the set's.
  const auto failed = SaveJournal::Apply(dataFolder_, entries, Config::kUnreadableSuffix);
  // Apply reports file names, which are matched back to slots here. The manifest belongs to no
  // slot, so its failure does not show in the result and only leads to the removal below.
  for (const auto& [target, reason] : failed)
    for (const PendingWrite& w : writes)
      if (FileNameOf(*w.slot) == target) skipped.push_back({w.slot, reason});
  // A manifest that may name bytes that did not arrive, or miss ones that did, would condemn
  // good files: without one, the files load as a folder from before manifests does.
  if (!failed.empty()) {
    try {
      AtomicFile::Remove(manifestPath);
    } catch (const std::runtime_error&) {
      // Left in place: a file it does not match is kept beside, never lost.
    }
  }
  // Comes after the renames, because as long as the journal exists an interruption can still be
  // finished by Recover.
  if (journal) SaveJournal::Remove(dataFolder_);
  return skipped;
}

void SaveFolder::Write(const Config::SaveSlot& slot, const model::Record& record) const {
  // The folder has one place for a journal. Writing a new one over a journal that still waits
  // would lose track of the temporaries of the earlier save, so that save is finished first.
  Recover();
  const auto skipped = WriteTogether({{&slot, SaveCodec::Encode(record), false}});
  // Just one slot was asked for, so a skipped slot means nothing was saved and has to surface as
  // an error.
  if (!skipped.empty()) throw std::runtime_error(FileNameOf(slot) + ": " + skipped.front().reason);
}

// Settles what an interrupted save left behind and returns a line for the log, empty when there
// was no journal. A complete journal is carried out; an incomplete one is dropped. Loose
// temporaries are cleared in either case.
std::string SaveFolder::Recover() const {
  std::string note;
  std::string reason;
  const auto journal = SaveJournal::ReadComplete(dataFolder_, SlotFileNames(), kMaxFileBytes, &reason);
  if (journal) {
    const bool namesManifest = std::any_of(journal->begin(), journal->end(), [](const SaveJournal::Entry& e) {
      return e.target == SaveManifest::kFileName;
    });
    const auto failed = SaveJournal::Apply(dataFolder_, *journal, Config::kUnreadableSuffix);
    // The manifest would describe other bytes than those now in place if a rename failed or the
    // journal did not bring a new one. Without it the files load unchecked instead of being taken
    // for damaged.
    if (!failed.empty() || !namesManifest) AtomicFile::Remove(dataFolder_ + "/" + std::string(SaveManifest::kFileName));
    SaveJournal::Remove(dataFolder_);
    // The manifest is not counted as a saved file: a journal of six entries that names it is
    // reported as 5 files.
    note = "Finished an interrupted save of " + std::to_string(journal->size() - (namesManifest ? 1 : 0)) + " files";
    for (const auto& [target, why] : failed) note += "; " + target + " could not be replaced: " + why;
  } else if (AtomicFile::KindAt(SaveJournal::PathIn(dataFolder_)) != AtomicFile::Kind::Missing) {
    // Only a regular file is removed; anything else in its place is not the game's to delete.
    if (AtomicFile::KindAt(SaveJournal::PathIn(dataFolder_)) == AtomicFile::Kind::Regular)
      SaveJournal::Remove(dataFolder_);
    // The earlier files are still in place in this case, because WriteTogether starts renaming
    // only after the whole journal has been flushed.
    note = "Dropped an interrupted save that had not finished writing (" + reason + ")";
  }
  std::vector<std::string> names = SlotFileNames();
  names.push_back(std::string(SaveJournal::kFileName));
  // Must follow the handling of the journal. Until its entries have been applied, a temporary may
  // be the only place that holds the new bytes of a file.
  AtomicFile::RemoveLeftovers(dataFolder_, names);
  return note;
}

std::string_view SaveFolder::StateName(FileState state) {
  switch (state) {
    case FileState::Missing: return "missing";
    case FileState::Read: return "read";
    case FileState::Unreadable: return "unreadable";
  }
  return "unknown";
}

// Shows each record as the game would start with it, keyed by record name, with the state of the
// files under one extra key at the end. It goes through Read, so a pending save appears with its
// new values.
nlohmann::ordered_json SaveFolder::Dump() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  nlohmann::ordered_json files = nlohmann::ordered_json::object();
  for (const Config::SaveSlot& slot : Config::Slots()) {
    const Entry entry = Read(slot);
    const std::string recordName(slot.schema->recordName);
    nlohmann::ordered_json file = {{"file", std::string(Config::kFilePrefix) + std::string(slot.fileName)},
                                   {"status", StateName(entry.state)}};
    if (entry.state == FileState::Read && entry.record) {
      out[recordName] = model::RecordToJson(*entry.record);
    } else if (entry.state == FileState::Read) {
      // A null here is kept apart from the defaults shown for a missing file. Import does not take
      // it back, since RecordFromJson accepts nothing but an object.
      out[recordName] = nullptr;
      file["note"] = "the file holds no record; the game starts this record from its defaults";
    } else {
      out[recordName] = model::RecordToJson(*slot.makeDefault());
      if (entry.state == FileState::Unreadable) file["reason"] = entry.reason;
      file["note"] = "the game uses the default record shown";
    }
    if (entry.pending) file["pending"] = "from an interrupted save that the game finishes at its next start";
    files[recordName] = std::move(file);
  }
  out[std::string(kFilesKey)] = std::move(files);
  return out;
}

namespace {

// Strict in both directions: a key that is no field is refused, and so is a field without a key.
// Each value from makeEmpty is therefore overwritten, and a misspelt field cannot silently leave
// an empty one behind.
std::shared_ptr<model::Record> RecordFromJson(const model::RecordSchema& schema, const nlohmann::json& json) {
  const std::string recordName(schema.recordName);
  if (!json.is_object())
    throw SaveFolderError("record " + recordName + " must be an object of fields, not " + model::DescribeJson(json));
  for (const auto& [key, value] : json.items())
    if (schema.Find(key) == nullptr) throw SaveFolderError("unknown field " + recordName + "." + key);
  auto record = schema.makeEmpty();
  for (const model::FieldInfo& field : schema.fields) {
    const std::string fieldName(field.name);
    const auto it = json.find(fieldName);
    if (it == json.end()) throw SaveFolderError("missing field " + recordName + "." + fieldName);
    // FieldFromJson reports a value of the wrong kind as invalid_argument. It is rethrown with the
    // record's name, because the field's own name may not tell which record is meant.
    try {
      field.set(*record, model::FieldFromJson(*it, field.type, field.name));
    } catch (const std::invalid_argument& e) {
      throw SaveFolderError(recordName + ": " + e.what());
    }
  }
  return record;
}

}  // namespace

// Converts the whole dump before anything is written, so a mistake in the last record leaves all
// files as they were.
void SaveFolder::Import(const nlohmann::json& dump) const {
  if (!dump.is_object()) throw SaveFolderError("the dump must be a JSON object of records");
  if (model::NestsDeeperThan(dump, model::kMaxJsonDepth))
    throw SaveFolderError("the dump nests deeper than " + std::to_string(model::kMaxJsonDepth) + " levels");
  for (const auto& [key, value] : dump.items())
    if (key != kFilesKey && Config::FindSlot(key) == nullptr) throw SaveFolderError("unknown record " + key);
  // Filled by walking the slots, not the dump, because WriteAll pairs records with slots by
  // position. The order of the keys in the dump does not matter.
  std::vector<std::pair<const Config::SaveSlot*, std::shared_ptr<model::Record>>> records;
  for (const Config::SaveSlot& slot : Config::Slots()) {
    const std::string recordName(slot.schema->recordName);
    const auto it = dump.find(recordName);
    if (it == dump.end()) throw SaveFolderError("missing record " + recordName);
    records.emplace_back(&slot, RecordFromJson(*slot.schema, *it));
  }
  std::vector<std::shared_ptr<model::Record>> ordered;
  for (const auto& entry : records) ordered.push_back(entry.second);
  WriteAll(ordered);
}

// Gives one record for each slot in slot order, the form WriteAll takes. Missing files, unreadable
// files and null records all turn into defaults here, so a caller that has to tell them apart
// needs Read.
std::vector<std::shared_ptr<model::Record>> SaveFolder::RecordsAsLoaded() const {
  std::vector<std::shared_ptr<model::Record>> records;
  for (const Config::SaveSlot& slot : Config::Slots()) {
    Entry entry = Read(slot);
    records.push_back(entry.state == FileState::Read && entry.record ? entry.record : slot.makeDefault());
  }
  return records;
}

// Expects the records in slot order and none of them null, since each is dereferenced for
// encoding. Unlike WriteTogether it does not accept a partial save and throws when a slot is left
// out.
void SaveFolder::WriteAll(const std::vector<std::shared_ptr<model::Record>>& records) const {
  const auto& slots = Config::Slots();
  if (records.size() != slots.size()) throw SaveFolderError("a save holds exactly the five records");
  std::vector<PendingWrite> writes;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Checked for all slots before the first write. WriteTogether would skip a blocked slot and
    // save the others, which would mix records of two different saves.
    if (const std::string reason = Blocked(slots[i]); !reason.empty())
      throw SaveFolderError("could not write " + PathOf(slots[i]) + ": " + reason);
    writes.push_back({&slots[i], SaveCodec::Encode(*records[i]), false});
  }
  try {
    Recover();
    const auto skipped = WriteTogether(std::move(writes));
    // The renames may have gone through for other slots by now, so this error does not mean that
    // the folder is unchanged.
    if (!skipped.empty())
      throw SaveFolderError("could not write " + PathOf(*skipped.front().slot) + ": " + skipped.front().reason);
  } catch (const SaveFolderError&) {
    // Already names the path, so it is passed on without the general wording that the next handler
    // adds.
    throw;
  } catch (const std::runtime_error& e) {
    throw SaveFolderError("could not write the save files: " + std::string(e.what()));
  }
}

// Changes one field by loading its record, setting the field and writing that slot's file again.
// The other save files are not rewritten, though Write first finishes any interrupted save.
void SaveFolder::Set(std::string_view recordDotField, const std::string& value) const {
  const auto dot = recordDotField.find('.');
  if (dot == std::string_view::npos)
    throw SaveFolderError("name the field as Record._field, for example ModelMoney._money");
  const std::string recordName(recordDotField.substr(0, dot));
  const std::string fieldName(recordDotField.substr(dot + 1));
  const Config::SaveSlot* slot = Config::FindSlot(recordName);
  if (slot == nullptr) throw SaveFolderError("unknown record " + recordName);
  const model::FieldInfo* field = slot->schema->Find(fieldName);
  if (field == nullptr) throw SaveFolderError("unknown field " + recordName + "." + fieldName);

  Entry entry = Read(*slot);
  // Going on from the defaults would replace a damaged file with a record in which just one field
  // is the player's, so the caller has to import a whole record instead.
  if (entry.state == FileState::Unreadable)
    throw SaveFolderError(entry.path + " is unreadable (" + entry.reason +
                          "); replace it with import rather than change one field");
  if (entry.state == FileState::Read && !entry.record)
    throw SaveFolderError(entry.path + " holds no record; replace it with import");
  // The default is used only when the file is missing, as the two checks above have dealt with the
  // other cases that leave no record.
  std::shared_ptr<model::Record> record = entry.record ? entry.record : slot->makeDefault();

  // The value is tried as JSON first: 12.5 is a number and true a boolean. Text that does not
  // parse, such as hello, is taken as a string as it stands. To store digits as text, they must be
  // given inside quotes.
  nlohmann::json json = nlohmann::json::parse(value, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) json = value;
  if (model::NestsDeeperThan(json, model::kMaxJsonDepth))
    throw SaveFolderError("the value nests deeper than " + std::to_string(model::kMaxJsonDepth) + " levels");
  try {
    field->set(*record, model::FieldFromJson(json, field->type, field->name));
  } catch (const std::invalid_argument& e) {
    throw SaveFolderError(recordName + ": " + e.what());
  }
  try {
    // If Read took the record from a pending temporary, the Recover inside Write puts that file in
    // place first, so the change builds on the same set it was read from.
    Write(*slot, *record);
  } catch (const std::runtime_error& e) {
    throw SaveFolderError("could not write " + entry.path + ": " + e.what());
  }
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
