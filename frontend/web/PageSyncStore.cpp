/*
 * Hands the sync state straight to and from the page, keeping no copy here.
 */
#include "frontend/web/PageSyncStore.h"

#include "engine/SizeOptimised.h"
#include "frontend/web/WebApp.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::frontend::web {

std::optional<std::string> PageSyncStore::Load() { return page_.LoadSyncState(); }
void PageSyncStore::Save(const std::string& text) { page_.StoreSyncState(text); }
// Shares Save's page call, with an empty value for the text.
void PageSyncStore::Erase() { page_.StoreSyncState({}); }

}  // namespace longhaul::frontend::web

LONGHAUL_SIZE_OPTIMISED_END
