#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace longhaul::engine {

class Toggle final : public Component {
  LONGHAUL_COMPONENT(Toggle)
 public:
  bool interactable = true;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Listeners hear only a change of value.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value) { isOn_ = value; }

 private:
  bool isOn_ = false;
};

}  // namespace longhaul::engine
