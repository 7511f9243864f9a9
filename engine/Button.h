#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Types.h"

namespace longhaul::engine {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button final : public Component {
  LONGHAUL_COMPONENT(Button)
 public:
  bool interactable = true;
  ColorBlock colors;
  Event<> onClick;

  // A click on a non-interactable or hidden button does nothing.
  void Press();
};

}  // namespace longhaul::engine
