#include "game/persistence/SaveFolder.h"

#include <filesystem>
#include <map>

#include "game/core/RecordJson.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/SaveCodec.h"

namespace longhaul::services {

namespace {
constexpr std::string_view kFilesKey = "files";
}

SaveFolder::SaveFolder(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::string SaveFolder::PathOf(const Config::SaveSlot& slot) const {
  return Config::GameFilePathFor(dataFolder_) + std::string(slot.fileName);
}

SaveFolder::Entry SaveFolder::Read(const Config::SaveSlot& slot) const {
  Entry entry;
  entry.slot = &slot;
  entry.path = PathOf(slot);
  const AtomicFile::ReadResult file = AtomicFile::Read(entry.path, kMaxFileBytes);
  if (file.status == AtomicFile::ReadResult::Status::Missing) return entry;
  if (file.status == AtomicFile::ReadResult::Status::Failed) {
    entry.state = FileState::Unreadable;
    entry.reason = file.error;
    return entry;
  }
  SaveCodec::Decoded decoded = SaveCodec::Decode(file.bytes, *slot.schema);
  if (decoded.status == SaveCodec::Decoded::Status::Unreadable) {
    entry.state = FileState::Unreadable;
    entry.reason = std::move(decoded.reason);
    return entry;
  }
  entry.state = FileState::Read;
  entry.record = std::move(decoded.record);
  return entry;
}

void SaveFolder::Write(const Config::SaveSlot& slot, const model::Record& record) const {
  const std::string prefix = Config::GameFilePathFor(dataFolder_);
  std::error_code ec;
  std::filesystem::create_directories(prefix, ec);
  if (ec) throw std::runtime_error("cannot create the folder " + prefix + ": " + ec.message());
  AtomicFile::Write(PathOf(slot), SaveCodec::Encode(record));
}

void SaveFolder::KeepUnreadableCopy(const Config::SaveSlot& slot) const {
  const std::string path = PathOf(slot);
  AtomicFile::Copy(path, path + std::string(Config::kUnreadableSuffix));
}

void SaveFolder::RemoveLeftoverTemporaries() const {
  std::vector<std::string> names;
  for (const Config::SaveSlot& slot : Config::Slots()) {
    const std::string name = std::string(Config::kFilePrefix) + std::string(slot.fileName);
    names.push_back(name);
    names.push_back(name + std::string(Config::kUnreadableSuffix));
  }
  AtomicFile::RemoveLeftovers(dataFolder_, names);
}

std::string_view SaveFolder::StateName(FileState state) {
  switch (state) {
    case FileState::Missing: return "missing";
    case FileState::Read: return "read";
    case FileState::Unreadable: return "unreadable";
  }
  return "unknown";
}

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
      out[recordName] = nullptr;
      file["note"] = "the file holds no record; the game starts this record from its defaults";
    } else {
      out[recordName] = model::RecordToJson(*slot.makeDefault());
      if (entry.state == FileState::Unreadable) file["reason"] = entry.reason;
      file["note"] = "the game uses the default record shown";
    }
    files[recordName] = std::move(file);
  }
  out[std::string(kFilesKey)] = std::move(files);
  return out;
}

namespace {

std::shared_ptr<model::Record> RecordFromJson(const model::RecordSchema& schema, const nlohmann::json& json) {
  const std::string recordName(schema.recordName);
  if (!json.is_object())
    throw SaveFolderError("record " + recordName + " must be an object of fields, not " + json.dump());
  for (const auto& [key, value] : json.items())
    if (schema.Find(key) == nullptr) throw SaveFolderError("unknown field " + recordName + "." + key);
  auto record = schema.makeEmpty();
  for (const model::FieldInfo& field : schema.fields) {
    const std::string fieldName(field.name);
    const auto it = json.find(fieldName);
    if (it == json.end()) throw SaveFolderError("missing field " + recordName + "." + fieldName);
    try {
      field.set(*record, model::FieldFromJson(*it, field.type, field.name));
    } catch (const std::invalid_argument& e) {
      throw SaveFolderError(recordName + ": " + e.what());
    }
  }
  return record;
}

}  // namespace

void SaveFolder::Import(const nlohmann::json& dump) const {
  if (!dump.is_object()) throw SaveFolderError("the dump must be a JSON object of records");
  for (const auto& [key, value] : dump.items())
    if (key != kFilesKey && Config::FindSlot(key) == nullptr) throw SaveFolderError("unknown record " + key);
  std::vector<std::pair<const Config::SaveSlot*, std::shared_ptr<model::Record>>> records;
  for (const Config::SaveSlot& slot : Config::Slots()) {
    const std::string recordName(slot.schema->recordName);
    const auto it = dump.find(recordName);
    if (it == dump.end()) throw SaveFolderError("missing record " + recordName);
    records.emplace_back(&slot, RecordFromJson(*slot.schema, *it));
  }
  for (const auto& [slot, record] : records) {
    try {
      Write(*slot, *record);
    } catch (const std::runtime_error& e) {
      throw SaveFolderError("could not write " + PathOf(*slot) + ": " + e.what());
    }
  }
}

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
  if (entry.state == FileState::Unreadable)
    throw SaveFolderError(entry.path + " is unreadable (" + entry.reason +
                          "); replace it with import rather than change one field");
  if (entry.state == FileState::Read && !entry.record)
    throw SaveFolderError(entry.path + " holds no record; replace it with import");
  std::shared_ptr<model::Record> record = entry.record ? entry.record : slot->makeDefault();

  nlohmann::json json = nlohmann::json::parse(value, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) json = value;
  try {
    field->set(*record, model::FieldFromJson(json, field->type, field->name));
  } catch (const std::invalid_argument& e) {
    throw SaveFolderError(recordName + ": " + e.what());
  }
  try {
    Write(*slot, *record);
  } catch (const std::runtime_error& e) {
    throw SaveFolderError("could not write " + entry.path + ": " + e.what());
  }
}

}  // namespace longhaul::services
