/*
 * Decides which of several stored copies of a save the game starts from. Damage examines one copy
 * by finding each slot's file, checking it against the copy's manifest and decoding it. Choose
 * ranks the copies by that verdict first and by version second.
 */
#include "game/persistence/SaveCopies.h"

#include <optional>

#include "engine/SizeOptimised.h"
#include "game/persistence/Config.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveManifest.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

std::string SaveCopies::Damage(const Copy& copy) {
  if (!copy.wellFormed) return "it is not a save (the browser holds something of another shape)";
  // A manifest that does not decode counts as none, and the files are then judged by decoding
  // alone.
  std::optional<SaveManifest> manifest;
  if (const auto it = copy.files.find(std::string(SaveManifest::kFileName)); it != copy.files.end())
    manifest = SaveManifest::Decode(it->second);
  for (const Config::SaveSlot& slot : Config::Slots()) {
    const std::string name = std::string(Config::kFilePrefix) + std::string(slot.fileName);
    const auto it = copy.files.find(name);
    if (it == copy.files.end()) return name + " is missing";
    if (manifest)
      if (const std::string why = manifest->Mismatch(name, it->second); !why.empty()) return name + ": " + why;
    const SaveCodec::Decoded decoded = SaveCodec::Decode(it->second, *slot.schema);
    // A file that holds a null record passes, as that is a valid stream.
    if (decoded.status == SaveCodec::Decoded::Status::Unreadable) return name + " does not decode: " + decoded.reason;
  }
  return {};
}

SaveCopies::Choice SaveCopies::Choose(const std::vector<Copy>& copies) {
  Choice choice;
  int best = -1;
  bool bestIntact = false;
  for (int i = 0; i < static_cast<int>(copies.size()); ++i) {
    const Copy& copy = copies[static_cast<std::size_t>(i)];
    const std::string damage = Damage(copy);
    const bool intact = damage.empty();
    if (!intact) choice.notes.push_back("The save in " + copy.source + " is damaged: " + damage);
    // Something of another shape holds nothing to start from, not even part of a game.
    if (!copy.wellFormed) continue;
    // Damaged copies compete among themselves, so one of them is used when none is intact. The
    // first term also keeps copies[best] from being read while best is -1.
    const bool wins = best < 0 || (intact && !bestIntact) ||
                      (intact == bestIntact && SaveGeneration::Newer(copy.version, copies[static_cast<std::size_t>(best)].version));
    if (wins) {
      best = i;
      bestIntact = intact;
    }
  }
  choice.index = best;
  if (best >= 0 && bestIntact) {
    // Needs a second pass, since a damaged copy may come before the intact one that beats it.
    for (int i = 0; i < static_cast<int>(copies.size()); ++i)
      if (i != best && !Damage(copies[static_cast<std::size_t>(i)]).empty()) choice.damagedPassedOver = true;
  }
  return choice;
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
