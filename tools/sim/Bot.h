#pragma once

#include <string_view>

namespace longhaul::sim {

class BotSession;

// A scripted player. It reads the scene by addresses, as a test does, and acts only through
// the host's input, as a person does.
class Bot {
 public:
  virtual ~Bot() = default;
  virtual std::string_view name() const = 0;
  // Looks at the scene and queues this frame's input; runs before each frame of dt seconds.
  virtual void Step(BotSession& session, float dt) = 0;
};

}  // namespace longhaul::sim
