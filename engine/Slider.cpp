/*
 * Keeps a slider's value within its range and tells listeners of changes through the engine's
 * guard.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace longhaul::engine {

float Slider::Clamp(float v) const {
  if (std::isnan(v)) return min_;
  return std::clamp(v, min_, max_);
}

void Slider::SetRange(float min, float max) {
  min_ = min;
  // std::clamp needs min <= max, so SetRange(5, 2) becomes 5 to 5. Listeners are not told.
  max_ = std::max(min, max);
  value_ = Clamp(value_);
}

void Slider::SetValue(float value) {
  const float clamped = Clamp(value);
  if (clamped == value_) return;
  value_ = clamped;
  engine().GuardLazily([this] { return "value change of " + gameObject().Path(); },
                       [this] { onValueChanged.Invoke(value_); });
}

}  // namespace longhaul::engine
