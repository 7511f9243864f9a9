/*
 * Holds the shared hub pointer and clears it on destruction.
 */
#include "game/core/GameEvents.h"

namespace longhaul::core {

GameEvents* GameEvents::current = nullptr;

GameEvents::~GameEvents() {
  if (current == this) current = nullptr;
}

}  // namespace longhaul::core
