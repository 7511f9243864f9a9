#pragma once

#include "engine/Component.h"

namespace longhaul::roadside {

// Drives one cloud: it drifts left, faster with the car, is gone once tapped, and removes
// itself once it has left the sky on the left.
class CloudScript final : public engine::Component {
  LONGHAUL_COMPONENT(CloudScript)
 public:
  void Awake() override;
  void Update() override;

  float xpos = 0;  // world x after the latest move

  static constexpr float kDrift = 50;       // units per second with the car at rest
  static constexpr float kLeftEdge = -1000;  // world x at which a cloud is gone

 private:
  void SetEvents();
  void CheckPos();
};

}  // namespace longhaul::roadside
