#pragma once

#include "engine/Component.h"
#include "engine/Template.h"

namespace longhaul::engine {
class GameObject;
}

namespace longhaul::roadside {

// Makes one cloud on request where the right trigger stands, for a control that wants one.
// Such a cloud drifts and can be tapped away like any other, but pays nothing.
class CloudHandler final : public engine::Component {
  LONGHAUL_COMPONENT(CloudHandler)
 public:
  void SpawnCloud();

  engine::GameObject* rightTrigger = nullptr;
  engine::GameObject* leftTrigger = nullptr;  // the left counterpart; nothing reads it yet
  engine::GameObject* referenceParent = nullptr;
  engine::Template cloud1;
};

}  // namespace longhaul::roadside
