#pragma once

#include <string>

#include "engine/Button.h"
#include "engine/Scene.h"

// Wiring lines name each field or method once: the token becomes both the member that is
// assigned or called and the name the console addresses it by, so a field cannot be filled
// without its binding being recorded.
//
//   LONGHAUL_WIRE(scene, garage, moneyText, label);          // garage.moneyText = &label
//   LONGHAUL_WIRE_ITEM(scene, car, carMovements, player);     // push_back, "carMovements[i]"
//   LONGHAUL_BIND_CLICK(scene, button, garage, UpgradeMaxSpeed);
//   LONGHAUL_BIND_TOGGLE(scene, toggle, garage, ShowGarage);   // calls garage.ShowGarage(bool)
//   LONGHAUL_BIND_SLIDER(scene, slider, ship, SetThrust);      // calls ship.SetThrust(float)

namespace longhaul::scene {

// A component's field or method together with the name it is addressed by, from one token, for
// builders that wire from a table: LONGHAUL_NAMED(GarageManager, upgradeMoney).
template <class Owner, class Member>
struct Named {
  Member Owner::*member;
  const char* name;
};

template <class P>
struct MemberTypeOf;
template <class Owner, class M>
struct MemberTypeOf<M Owner::*> {
  using type = M;
};

template <class Owner, class T, class Target>
void WireNamed(engine::Scene& scene, Owner& owner, Named<Owner, T*> field, Target& target) {
  owner.*field.member = scene.Wire(owner, field.name, target);
}

template <class Owner>
void BindClickNamed(engine::Scene& scene, engine::Button& button, Owner& owner, Named<Owner, void()> method) {
  scene.BindClick(button, owner, method.name, [&owner, m = method.member] { (owner.*m)(); });
}

}  // namespace longhaul::scene

#define LONGHAUL_NAMED(Owner, member) \
    (::longhaul::scene::Named<Owner, typename ::longhaul::scene::MemberTypeOf<decltype(&Owner::member)>::type>{ \
      &Owner::member, #member})

#define LONGHAUL_WIRE(scene, owner, field, target) \
  ((owner).field = (scene).Wire((owner), #field, (target)))

#define LONGHAUL_WIRE_ITEM(scene, owner, field, target)                                          \
  ((owner).field.push_back(                                                                      \
      (scene).Wire((owner), std::string(#field "[") + std::to_string((owner).field.size()) + "]", \
                   (target))))

#define LONGHAUL_BIND_CLICK(scene, button, owner, Method) \
  (scene).BindClick((button), (owner), #Method, [&longhaulOwner_ = (owner)] { longhaulOwner_.Method(); })

#define LONGHAUL_BIND_TOGGLE(scene, toggle, owner, Method)        \
  (scene).BindToggle((toggle), (owner), #Method,                  \
                     [&longhaulOwner_ = (owner)](bool longhaulOn_) { longhaulOwner_.Method(longhaulOn_); })

#define LONGHAUL_BIND_SLIDER(scene, slider, owner, Method)         \
  (scene).BindSlider((slider), (owner), #Method,                   \
                     [&longhaulOwner_ = (owner)](float longhaulValue_) { longhaulOwner_.Method(longhaulValue_); })
