#include "frontend/web/PageSyncStore.h"

#include "frontend/web/WebApp.h"

namespace longhaul::frontend::web {

std::optional<std::string> PageSyncStore::Load() { return page_.LoadSyncState(); }
void PageSyncStore::Save(const std::string& text) { page_.StoreSyncState(text); }
void PageSyncStore::Erase() { page_.StoreSyncState({}); }

}  // namespace longhaul::frontend::web
