/*
 * Keeps a whole save in memory as a map from file name to bytes. Read checks a slot's bytes
 * against the manifest, if there is a usable one, and then decodes them. Commit builds the
 * complete next map, manifest included, passes it to the hand callback and adopts it only once
 * that returns. The map and the version are mutable, so the const Commit changes what later Read
 * calls see and which generation the next commit follows.
 */
#include "frontend/web/BrowserSaveStorage.h"

#include <optional>
#include <stdexcept>

#include "engine/SizeOptimised.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveManifest.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::frontend::web {

using services::Config;
using services::SaveManifest;

namespace {

std::string FileName(const Config::SaveSlot& slot) { return std::string(Config::kFilePrefix) + std::string(slot.fileName); }

}  // namespace

BrowserSaveStorage::BrowserSaveStorage(Files files, services::SaveVersion version, Hand hand)
    : files_(std::move(files)), version_(version), hand_(std::move(hand)) {}

std::string BrowserSaveStorage::PathOf(const Config::SaveSlot& slot) const { return FileName(slot); }

std::string BrowserSaveStorage::KeptName(const Config::SaveSlot& slot) const {
  return FileName(slot) + std::string(Config::kUnreadableSuffix);
}

// A missing manifest counts as no damage and gives an empty string, just like one that decodes.
std::string BrowserSaveStorage::ManifestDamage() const {
  const auto m = files_.find(std::string(SaveManifest::kFileName));
  if (m == files_.end()) return {};
  std::string reason;
  if (SaveManifest::Decode(m->second, &reason)) return {};
  return std::string(SaveManifest::kFileName) + " is damaged (" + reason +
         "): the save files load without their check, and the next save writes it again";
}

services::SaveStorage::Entry BrowserSaveStorage::Read(const Config::SaveSlot& slot) const {
  Entry entry;
  entry.slot = &slot;
  entry.path = FileName(slot);
  const auto it = files_.find(entry.path);
  if (it == files_.end()) return entry;
  // Stays empty when the manifest is missing or does not decode; the file is then judged by its
  // decoder alone.
  std::optional<SaveManifest> manifest;
  if (const auto m = files_.find(std::string(SaveManifest::kFileName)); m != files_.end())
    manifest = SaveManifest::Decode(m->second);
  if (manifest) {
    if (std::string why = manifest->Mismatch(entry.path, it->second); !why.empty()) {
      // A mismatch makes the file unreadable even when its bytes would decode.
      entry.state = FileState::Unreadable;
      // What the decoder makes of them too, for whoever looks into the file.
      const auto decoded = services::SaveCodec::Decode(it->second, *slot.schema);
      if (decoded.status == services::SaveCodec::Decoded::Status::Unreadable) why += ": " + decoded.reason;
      entry.reason = std::move(why);
      return entry;
    }
  }
  services::SaveCodec::Decoded decoded = services::SaveCodec::Decode(it->second, *slot.schema);
  if (decoded.status == services::SaveCodec::Decoded::Status::Unreadable) {
    entry.state = FileState::Unreadable;
    entry.reason = std::move(decoded.reason);
    return entry;
  }
  entry.state = FileState::Read;
  entry.record = std::move(decoded.record);
  return entry;
}

std::vector<services::SaveStorage::SkippedSlot> BrowserSaveStorage::Commit(std::vector<PendingWrite> writes,
                                                                         double stampMs) const {
  // Edits go to a copy, so a throw anywhere before the swap leaves the held save as it was.
  Files next = files_;
  SaveManifest manifest;
  if (const auto m = files_.find(std::string(SaveManifest::kFileName)); m != files_.end())
    manifest = SaveManifest::Decode(m->second).value_or(SaveManifest{});
  for (const PendingWrite& w : writes) {
    const std::string name = FileName(*w.slot);
    // Looked up before the new bytes are stored under this name, or the kept copy would hold those
    // instead.
    const auto old = next.find(name);
    // As on the desktop: the damaged bytes stay beside the new file, once.
    if (w.keepOld && old != next.end() && next.find(KeptName(*w.slot)) == next.end())
      next[KeptName(*w.slot)] = old->second;
    next[name] = w.bytes;
    manifest.Put(name, w.bytes);
  }
  // Counts on from the held version, not the decoded manifest's, so a damaged manifest does not
  // restart the generations.
  manifest.version.generation = services::SaveGeneration::Next(version_.generation);
  manifest.version.stampMs = stampMs;
  const std::string text = manifest.Encode();
  next[std::string(SaveManifest::kFileName)] = std::vector<std::uint8_t>(text.begin(), text.end());
  // Must come before the two assignments below: if it throws, files and version still match the
  // last accepted commit.
  hand_(next, manifest.version);
  files_ = std::move(next);
  version_ = manifest.version;
  return {};
}

}  // namespace longhaul::frontend::web

LONGHAUL_SIZE_OPTIMISED_END
