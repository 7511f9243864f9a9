#pragma once

#include <string>

#include "engine/Component.h"

namespace longhaul::roadtrip {

// One of the two pedals: a press or release on it sets the car's gas or brake flag and plays
// the pedal's feedback. The same component sits on both pedals; `id` tells them apart.
class ButtonsHandler final : public engine::Component {
  LONGHAUL_COMPONENT(ButtonsHandler)
 public:
  static constexpr const char* kGas = "Gas";
  static constexpr const char* kBrake = "Brake";

  std::string id;  // "Gas" or "Brake"; anything else makes the pedal inert

  void OnPointerDown() override;
  void OnPointerUp() override;
};

}  // namespace longhaul::roadtrip
