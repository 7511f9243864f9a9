#include "game/roadside/CloudHandler.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace longhaul::roadside {

void CloudHandler::SpawnCloud() {
  if (rightTrigger == nullptr) throw std::logic_error("CloudHandler.rightTrigger is not wired");
  if (referenceParent == nullptr) throw std::logic_error("CloudHandler.referenceParent is not wired");
  if (!cloud1) throw std::logic_error("CloudHandler.cloud1 is not set");
  const float x = rightTrigger->position().x;
  const auto y = static_cast<float>(engine().random().Range(400, 700));
  engine::GameObject& cloud = engine().Instantiate(cloud1, {x, y, 0});
  cloud.SetParent(referenceParent, false);
}

}  // namespace longhaul::roadside
