#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontend/view/Painter.h"

namespace longhaul::frontend {

// A picture the front end generates: size and pixels (bytes R, G, B, A in memory order).
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgba;

  static std::uint32_t Pack(Rgba c) {
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
  }
};

// Generated pictures made once per painter and fetched by name.
class ImageBank {
 public:
  using Generator = std::function<Pixels()>;
  ImageId Get(Painter& painter, const std::string& name, const Generator& make);

 private:
  std::map<std::string, ImageId> images_;
};

}  // namespace longhaul::frontend
