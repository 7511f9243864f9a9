#pragma once

#include <cstdint>
#include <string>

namespace longhaul::roadtrip {

// One row of the route: the leg that ends at a named place.
struct RouteGoal {
  std::int32_t order = 0;
  std::string name;
  double distance = 0;  // metres from the previous goal, above zero
};

}  // namespace longhaul::roadtrip
