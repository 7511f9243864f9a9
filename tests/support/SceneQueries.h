#pragma once

#include <functional>
#include <string>

#include "tests/support/SceneSession.h"

// Small reads of a running scene that tests of every mode share.
namespace longhaul::testing {

using json = nlohmann::ordered_json;

// Record values as the console prints them: floats as their shortest text, so reading them
// back as a float is exact.
inline float GetFloat(SceneSession& s, const std::string& path) {
  return static_cast<float>(s.Get(path).get<double>());
}
inline double GetDouble(SceneSession& s, const std::string& path) { return s.Get(path).get<double>(); }
// How often a feedback player or particle system was asked to play.
inline int Plays(SceneSession& s, const std::string& path) { return s.Control(path)["plays"].get<int>(); }
inline bool Active(SceneSession& s, const std::string& path) { return s.Control(path)["active"].get<bool>(); }
inline bool Interactable(SceneSession& s, const std::string& path) {
  return s.Control(path)["interactable"].get<bool>();
}

// Whether the scene holds an object at that slash path.
inline bool InTree(SceneSession& s, const std::string& path) {
  for (const auto& o : s.Tree())
    if (o["path"] == path) return true;
  return false;
}

// Runs frames of dt until done() holds, at most limit of them; false when it never did.
inline bool FramesUntil(SceneSession& s, const std::function<bool()>& done, int limit, float dt = 0.1f) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    s.Frames(1, dt);
  }
  return done();
}

}  // namespace longhaul::testing
