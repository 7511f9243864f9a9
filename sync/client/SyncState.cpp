/*
 * Turns a device's link state into one line of JSON and back. Reading fills absent members with
 * defaults but refuses a wrong kind or a negative revision, with SyncStateError.
 */
#include "sync/client/SyncState.h"

#include <nlohmann/json.hpp>

#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::sync {

std::string SyncState::ToJson() const {
  const nlohmann::ordered_json j{{"server", server},   {"account", account}, {"token", token},
                                 {"device", device},   {"base", base},       {"changed", changed},
                                 {"lastSynced", lastSynced}};
  return j.dump();
}

SyncState SyncState::FromJson(const std::string& text) {
  // With exceptions off, a failed parse gives a discarded value, so one test covers both broken
  // text and valid JSON such as `[]`.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw SyncStateError("the sync state is not a JSON object");
  SyncState s;
  try {
    s.server = j.value("server", std::string());
    s.account = j.value("account", std::string());
    s.token = j.value("token", std::string());
    s.device = j.value("device", std::string());
    s.base = j.value("base", std::int64_t{0});
    // Absent counts as changed: `{}` reads as unlinked, at base 0, with a push due.
    s.changed = j.value("changed", true);
    s.lastSynced = j.value("lastSynced", std::int64_t{0});
  } catch (const nlohmann::json::exception&) {
    throw SyncStateError("the sync state holds a value of the wrong kind");
  }
  if (s.base < 0) throw SyncStateError("the sync state's revision is negative");
  return s;
}

}  // namespace longhaul::sync

LONGHAUL_SIZE_OPTIMISED_END
