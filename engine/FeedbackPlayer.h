#pragma once

#include <string>

#include "engine/Component.h"

namespace longhaul::engine {

class GameObject;

// A prepared animation and sound sequence. It records what was asked of it; the front end turns
// that into motion, flashes and sound.
class FeedbackPlayer final : public Component {
  LONGHAUL_COMPONENT(FeedbackPlayer)
 public:
  std::string effect;  // what the front end shows, e.g. "shake", "flash", "engine-hum"
  // The object the effect moves or shows; none: the nearest parent with a rectangle.
  GameObject* target = nullptr;

  void Initialization() { ++initialisations_; }
  void PlayFeedbacks() {
    ++plays_;
    playing_ = true;
  }
  void StopFeedbacks() {
    ++stops_;
    playing_ = false;
  }

  int initialisations() const { return initialisations_; }
  int plays() const { return plays_; }
  int stops() const { return stops_; }
  bool playing() const { return playing_; }

 private:
  int initialisations_ = 0, plays_ = 0, stops_ = 0;
  bool playing_ = false;
};

}  // namespace longhaul::engine
