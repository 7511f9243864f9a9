#pragma once

#include <functional>
#include <string>

namespace longhaul::engine {

class GameObject;

// A prefab: a named function that fills a fresh object with components and children.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace longhaul::engine
