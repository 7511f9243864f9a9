#pragma once

#include <map>
#include <string>

namespace longhaul::engine {
class GameObject;
class Scene;
}  // namespace longhaul::engine

namespace longhaul::frontend {

class HouseAdService;

// What the advert buttons say in place of their captions, and so that they are drawn as not
// pressable: a placement that waits to fill again counts down to it ("Next in 4:49"), and the
// ship's x2 button counts down the bonus it started ("x2 2:45"), which a shrinking bar alone
// did not tell.
class AdCaptions {
 public:
  AdCaptions() = delete;

  // houseAds may be null (no house advert: nothing waits).
  static std::map<const engine::GameObject*, std::string> For(const engine::Scene& scene, const HouseAdService* houseAds);
  // "x2 <size=70%>2:45</size>": whole seconds left, rounded up.
  static std::string BonusCaption(double secondsLeft);
};

}  // namespace longhaul::frontend
