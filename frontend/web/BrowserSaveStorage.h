#pragma once

#include <functional>
#include <string>

#include "game/persistence/SaveCopies.h"
#include "game/persistence/SaveStorage.h"

namespace longhaul::frontend::web {

// The page's save: the files the browser handed over at start, kept here, and each commit
// handed back to the browser in one call (which writes them to IndexedDB with a
// compare-and-set). Nothing goes through a file system on the way.
class BrowserSaveStorage final : public services::SaveStorage {
 public:
  using Files = services::SaveCopies::Files;
  // Takes one commit: every file the save holds (the five, the manifest, kept damaged ones) and
  // its version. Throws std::runtime_error when the browser refuses it; nothing changed then.
  using Hand = std::function<void(const Files& files, const services::SaveVersion& version)>;

  BrowserSaveStorage(Files files, services::SaveVersion version, Hand hand);

  std::string Recover() const override { return {}; }
  Entry Read(const services::Config::SaveSlot& slot) const override;
  std::vector<SkippedSlot> Commit(std::vector<PendingWrite> writes, double stampMs) const override;
  std::string PathOf(const services::Config::SaveSlot& slot) const override;
  std::string KeptName(const services::Config::SaveSlot& slot) const override;
  std::string ManifestDamage() const override;

  const services::SaveVersion& version() const { return version_; }

 private:
  mutable Files files_;
  mutable services::SaveVersion version_;
  Hand hand_;
};

}  // namespace longhaul::frontend::web
