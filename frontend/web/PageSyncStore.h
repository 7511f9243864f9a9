#pragma once

#include "sync/client/SyncState.h"

namespace longhaul::frontend::web {

class Page;

// The page keeps the sync state, and the device's token with it, in the browser's storage of
// its own (not in the save or state folders, which hold the save and its restore points).
class PageSyncStore : public sync::SyncStateStore {
 public:
  explicit PageSyncStore(Page& page) : page_(page) {}
  std::optional<std::string> Load() override;
  void Save(const std::string& text) override;
  void Erase() override;

 private:
  Page& page_;
};

}  // namespace longhaul::frontend::web
