/*
 * Edits the player's settings on a copy, clamps it, and stores it only if it differs, then
 * rewrites labels and calls listeners. Readers reach the published store through one static
 * pointer.
 */
#include "game/core/PlayerSettings.h"

#include <algorithm>

#include "game/core/SettingRows.h"
#include "engine/Text.h"

namespace longhaul::core {

PlayerSettingsStore::~PlayerSettingsStore() {
  // Another store's destruction leaves the published pointer alone.
  if (published_ == this) published_ = nullptr;
}

void PlayerSettingsStore::Change(const std::function<void(PlayerSettings&)>& edit) {
  PlayerSettings next = settings_;
  edit(next);
  for (const SettingRow& row : SettingRows())
    if (row.kind == SettingKind::Number) row.set(next, std::clamp(row.Get(next), row.min, row.max));
  // Runs after the edit, so going from hidden to shown clears hintsDone even if the same edit set
  // it to 5.
  if (next.showHints && !settings_.showHints) next.hintsDone = 0;
  if (next == settings_) return;
  const bool restyled = next.notation != settings_.notation;
  settings_ = next;
  if (restyled) engine::LabelString::RewriteAll();
  // A copy: a listener may subscribe or leave while it hears.
  const auto listeners = listeners_;
  // Listeners removed during this round are still called from the copy.
  for (const auto& [handle, listener] : listeners) listener(settings_);
}

std::size_t PlayerSettingsStore::Subscribe(Listener listener) {
  listeners_.emplace_back(nextHandle_, std::move(listener));
  // Handles count up from 1 and aren't reused on removal.
  return nextHandle_++;
}

void PlayerSettingsStore::Unsubscribe(std::size_t handle) {
  std::erase_if(listeners_, [handle](const auto& entry) { return entry.first == handle; });
}

constinit PlayerSettingsStore* PlayerSettingsStore::published_ = nullptr;

PlayerSettingsStore& PlayerSettingsStore::Defaults() {
  static PlayerSettingsStore defaults;
  return defaults;
}

void PlayerSettingsStore::Publish(PlayerSettingsStore* store) {
  published_ = store;
  engine::LabelString::RewriteAll();
}

}  // namespace longhaul::core
