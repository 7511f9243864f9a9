#pragma once

#include <optional>
#include <string>

#include "sync/client/SyncState.h"

namespace longhaul::sync {

// The desktop keeps the sync state, and with it the device's token, in a file of its own in
// the state folder (sync.json, beside the restore points and never inside one), readable by
// the player alone. It is written to a new temporary file, created exclusively with mode 0600
// and without following a link, flushed, and renamed over the old one; it is read without
// following a link, from a regular file of bounded size.
class StateFile : public SyncStateStore {
 public:
  static constexpr const char* kName = "sync.json";
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  explicit StateFile(std::string stateFolder);
  std::string path() const;

  std::optional<std::string> Load() override;
  void Save(const std::string& text) override;
  void Erase() override;

 private:
  std::string folder_;
};

}  // namespace longhaul::sync
