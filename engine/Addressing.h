#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace longhaul::engine {

class GameObject;
class Scene;

struct AddressError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Finds the object an address names:
//  - "Road/Pedals/GasPedal": a slash path from the scene root;
//  - "//GasPedal": the one object of that name anywhere;
//  - "CarBalanceManager.moneyText": the object the scene wired into that field of the one live
//    component of that type; likewise "GarageManager.GasPumpTrigger" for the control bound to
//    that method.
// Throws AddressError saying why when the address names nothing or more than one object.
GameObject& Resolve(const Scene& scene, std::string_view address);

}  // namespace longhaul::engine
