/*
 * Resolves a textual address to exactly one object or throws. The form is chosen in order: a
 * leading double slash searches by name, a dot without any slash goes through the scene's
 * bindings, and everything else is a path. The binding route filters by type, then member, and
 * must end with one owner and one target.
 */
#include "engine/Addressing.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace longhaul::engine {

namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string JoinPaths(const std::vector<GameObject*>& objects) {
  std::string out;
  for (const GameObject* o : objects) out += (out.empty() ? "" : ", ") + o->Path();
  return out;
}

// The dot is the first in the address, so "A.b.c" splits into type "A" and member "b.c".
GameObject& ResolveBinding(const Scene& scene, std::string_view address, std::size_t dot) {
  const std::string_view type = address.substr(0, dot);
  const std::string_view member = address.substr(dot + 1);
  std::vector<const Component*> owners;
  std::vector<GameObject*> targets;
  // Tells an unknown type from a known type without that member, so the error can say which.
  bool typeSeen = false;
  for (const auto& b : scene.bindings()) {
    if (b.owner->TypeName() != type) continue;
    typeSeen = true;
    if (b.member != member) continue;
    // One component may bind the same member several times, so owners are kept distinct before
    // being counted.
    if (std::find(owners.begin(), owners.end(), b.owner) == owners.end()) owners.push_back(b.owner);
    targets.push_back(b.target);
  }
  if (owners.empty()) {
    if (!typeSeen) throw AddressError("no live component of type " + Quote(type) + " has wired fields");
    throw AddressError(Quote(type) + " has no wired field or bound control " + Quote(member));
  }
  if (owners.size() > 1) {
    std::vector<GameObject*> objects;
    for (const Component* c : owners) objects.push_back(&c->gameObject());
    throw AddressError(Quote(address) + " is ambiguous: " + std::to_string(owners.size()) + " " +
                       std::string(type) + " components, on " + JoinPaths(objects));
  }
  // Sorting brings equal pointers together for unique: targets X, Y, X become two objects and
  // fail, while X, X becomes one and resolves.
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  if (targets.size() > 1)
    throw AddressError(Quote(address) + " is bound to several objects: " + JoinPaths(targets));
  // Never empty here, because each match that added an owner also added a target.
  return *targets.front();
}

}  // namespace

GameObject& Resolve(const Scene& scene, std::string_view address) {
  if (address.empty()) throw AddressError("empty address");
  if (address.starts_with("//")) {
    const std::string_view name = address.substr(2);
    auto found = scene.FindAllByName(name);
    if (found.empty()) throw AddressError("no object named " + Quote(name));
    if (found.size() > 1)
      throw AddressError(std::to_string(found.size()) + " objects are named " + Quote(name) + ": " +
                         JoinPaths(found));
    return *found.front();
  }
  const auto slash = address.find('/');
  const auto dot = address.find('.');
  // A slash rules out a binding, so "Road/Sign.Left" is a path, but a root object named
  // "Sign.Left" needs "//Sign.Left".
  if (slash == std::string_view::npos && dot != std::string_view::npos)
    return ResolveBinding(scene, address, dot);
  if (GameObject* o = scene.FindByPath(address)) return *o;
  throw AddressError("no object at path " + Quote(address));
}

}  // namespace longhaul::engine
