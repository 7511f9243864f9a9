#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Types.h"

namespace longhaul::engine {

// A label with rich text: <size=..>, <color=..> tags and \n line breaks, drawn by the front end.
class Text final : public Component {
  LONGHAUL_COMPONENT(Text)
 public:
  std::string text;
  Color color;
  int fontSize = 40;
};

}  // namespace longhaul::engine
