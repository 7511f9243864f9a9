#pragma once

#include <string>

#include "tests/support/SceneSession.h"

namespace longhaul::testing::road {

using json = nlohmann::ordered_json;

// Record values as the console prints them: floats as their shortest text, so reading them
// back as a float is exact.
inline float GetFloat(SceneSession& s, const std::string& path) {
  return static_cast<float>(s.Get(path).get<double>());
}
inline double GetDouble(SceneSession& s, const std::string& path) { return s.Get(path).get<double>(); }
inline int Plays(SceneSession& s, const std::string& path) { return s.Control(path)["plays"].get<int>(); }
inline bool Active(SceneSession& s, const std::string& path) { return s.Control(path)["active"].get<bool>(); }

}  // namespace longhaul::testing::road
