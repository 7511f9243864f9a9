#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace longhaul::engine {

class Slider final : public Component {
  LONGHAUL_COMPONENT(Slider)
 public:
  bool interactable = true;
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  void SetRange(float min, float max);
  // Kept within min and max (a value that is not a number becomes min); listeners hear only a
  // change of value.
  void SetValue(float value);
  void SetValueWithoutNotify(float value) { value_ = Clamp(value); }

 private:
  float Clamp(float v) const;
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace longhaul::engine
