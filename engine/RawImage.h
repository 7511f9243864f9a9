#pragma once

#include "engine/Component.h"
#include "engine/Types.h"

namespace longhaul::engine {

// An image whose texture rectangle can be scrolled; the texture repeats.
class RawImage final : public Component {
  LONGHAUL_COMPONENT(RawImage)
 public:
  Color color;
  UvRect uvRect;
};

}  // namespace longhaul::engine
