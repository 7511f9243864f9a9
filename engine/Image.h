#pragma once

#include "engine/Component.h"
#include "engine/Types.h"

namespace longhaul::engine {

class Image final : public Component {
  LONGHAUL_COMPONENT(Image)
 public:
  Color color;

  float fillAmount() const { return fill_; }
  // Kept within 0 and 1; a value that is not a number empties the image.
  void SetFillAmount(float value);

 private:
  float fill_ = 1;
};

}  // namespace longhaul::engine
