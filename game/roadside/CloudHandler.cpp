/*
 * Makes one cloud per call at the right trigger's x and a random height; the parts it needs are
 * checked first, so an error leaves no half-placed cloud.
 */
#include "game/roadside/CloudHandler.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace longhaul::roadside {

void CloudHandler::SpawnCloud() {
  const float x = LONGHAUL_WIRED(rightTrigger).position().x;
  engine::GameObject& parent = LONGHAUL_WIRED(referenceParent);
  if (!cloud1) throw std::logic_error("CloudHandler.cloud1 is not set");
  const auto y = static_cast<float>(engine().random().Range(400, 700));
  engine::GameObject& cloud = engine().Instantiate(cloud1, {x, y, 0});
  cloud.SetParent(&parent, false);
}

}  // namespace longhaul::roadside
