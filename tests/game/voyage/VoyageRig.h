#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Addressing.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "tests/support/SceneQueries.h"

// What the voyage tests share: the frame time and thrust at which the ship's numbers come out
// exact, and a reach into the live components for what the console cannot choose.
namespace longhaul::testing::voyage {

constexpr float kDt = 0.25f;

// The component of type T on the object at that address.
template <class T>
T& ComponentAt(SceneSession& s, const std::string& address) {
  T* component = engine::Resolve(*s.engine().scene(), address).GetComponent<T>();
  if (component == nullptr) throw std::runtime_error(address + " holds no " + std::string(T::kTypeName));
  return *component;
}

// A session whose ship runs at thrust t from its first frame; nothing has happened yet.
inline void SetThrust(SceneSession& s, double t) { s.Slider("UIHandler.energySlider", t); }

// The lab's buttons take clicks only while its menu is open.
inline void OpenLab(SceneSession& s) {
  s.Click("UIHandler.OpenRL");
  s.Frames(1, 0);
}

inline float SliderValue(SceneSession& s) { return static_cast<float>(s.Control("UIHandler.energySlider")["value"].get<double>()); }
inline float Fill(SceneSession& s, const std::string& address) {
  return static_cast<float>(s.Control(address)["fill"].get<double>());
}

// Log lines of a hook or control that threw, a field the scene forgot among them.
inline std::vector<std::string> Faults(SceneSession& s) {
  std::vector<std::string> out;
  for (const std::string& line : s.Log())
    if (line.find("Exception") != std::string::npos) out.push_back(line);
  return out;
}

}  // namespace longhaul::testing::voyage
