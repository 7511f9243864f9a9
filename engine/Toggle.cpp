/*
 * Stores a toggle's new value before telling its listeners, so one that reads isOn sees the new
 * value.
 */
#include "engine/Toggle.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace longhaul::engine {

void Toggle::SetIsOn(bool value) {
  if (isOn_ == value) return;
  isOn_ = value;
  engine().GuardLazily([this] { return "value change of " + gameObject().Path(); },
                       [this] { onValueChanged.Invoke(isOn_); });
}

}  // namespace longhaul::engine
