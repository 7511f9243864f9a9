/*
 * Plays the road trip as a cycle of three phases: driving, braking to a stand, and shopping in the
 * garage with the pump. Each frame reads the game's records, runs the handler of the current phase
 * and then taps the clouds and vehicles. The handlers choose the next phase themselves, and it
 * takes effect on the following frame. Held pedals are remembered by pointer id across frames, so
 * each press must be matched by a release before the id is dropped.
 */
#include "tools/sim/DriverBot.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Toggle.h"
#include "tools/sim/BotSession.h"

namespace longhaul::sim {

namespace {

constexpr const char* kGasPedal = "Road/Pedals/GasPedal";
constexpr const char* kBrakePedal = "Road/Pedals/BrakePedal";

// Gas on below this share of the top speed, off above the next one.
constexpr double kPressBelow = 0.85;
// Between the two shares the pedal keeps its state, which prevents flicker. At a top speed of 100
// the gas goes on below 85 and is held until 95.
constexpr double kReleaseAbove = 0.95;
// The tank counts as low below this share of its volume.
constexpr double kLowTank = 0.25;
// The garage opens only for a car at or below this speed (m/s).
constexpr double kStandingSpeed = 1.0;

}  // namespace

DriverBot::DriverBot() {
  upgrades_.push_back({"GarageManager.upgradeMoney", "GarageManager.UpgradeMoneyPerDistance",
                       RecordField("ModelMoney._upgradeMoneyDistance")});
  upgrades_.push_back({"GarageManager.upgradeMS", "GarageManager.UpgradeMaxSpeed", RecordField("ModelMoney._upgradeMaxSpeed")});
  upgrades_.push_back({"GarageManager.upgradeAcc", "GarageManager.UpgradeAcceleration", RecordField("ModelMoney._upgradeAccel")});
  upgrades_.push_back({"GarageManager.upgradeBrakes", "GarageManager.UpgradeBrakes", RecordField("ModelMoney._upgradeBrake")});
  upgrades_.push_back({"GarageManager.upgradeFV", "GarageManager.UpgradeFuelVolume", RecordField("ModelMoney._upgradeFuelV")});
  upgrades_.push_back({"GarageManager.upgradeFE", "GarageManager.UpgradeFuelEconomy", RecordField("ModelMoney._upgradeFuelE")});
}

bool DriverBot::Fits(BotSession& session) {
  return session.Find(kGasPedal) && session.Find<engine::Toggle>(kGarageToggle) &&
         session.Find<engine::Button>("GarageManager.upgradeMS");
}

void DriverBot::Find(BotSession& session) {
  generation_ = session.generation();
  // These raw pointers belong to one scene and must be fetched again before any use in a new one.
  // An upgrade whose button is missing gets null and is passed over when buying.
  for (Upgrade& upgrade : upgrades_) upgrade.found = session.Find<engine::Button>(upgrade.button);
  garage_ = session.Find<engine::Toggle>(kGarageToggle);
  cloudContainer_ = session.Find("Road/CloudContainer");
  vehicleLanes_ = {session.Find("Road/CloseCar"), session.Find("Road/FarCar")};
  // A new scene starts with no pedal held, the garage shut and the pump off; the host's record
  // of the old scene's pointers goes too.
  for (std::optional<int>* pointer : {&gasPointer_, &brakePointer_})
    if (*pointer) {
      // PointerUp swallows the host's error, so an id the host no longer knows does not stop the
      // reset.
      session.PointerUp(**pointer);
      pointer->reset();
    }
  phase_ = Phase::Driving;
  refuel_ = false;
  pumping_ = false;
}

void DriverBot::Step(BotSession& session, float /*dt*/) {
  if (generation_ != session.generation()) Find(session);
  // Without the garage toggle the bot does nothing at all, roadside taps included.
  if (!garage_) return;
  switch (phase_) {
    case Phase::Driving: Drive(session); break;
    case Phase::Stopping: Stop(session); break;
    case Phase::Shopping: Shop(session); break;
  }
  TapRoadside(session);
}

// Picks the lowest price among the buttons that are enabled now, or null when none is. The
// comparison is strict, so with prices 50, 20 and 20 the first of the two at 20 wins.
DriverBot::Upgrade* DriverBot::CheapestAffordable() {
  Upgrade* cheapest = nullptr;
  double lowest = 0;
  for (Upgrade& upgrade : upgrades_) {
    if (!upgrade.found || !upgrade.found->interactable) continue;
    const double price = upgrade.price.Read();
    if (!cheapest || price < lowest) {
      cheapest = &upgrade;
      lowest = price;
    }
  }
  return cheapest;
}

void DriverBot::Gas(BotSession& session, bool down) {
  // A held id makes repeated calls harmless. If the press fails the id stays empty, and the next
  // call with down set tries again.
  if (down && !gasPointer_) gasPointer_ = session.PointerDown(kGasPedal);
  if (!down && gasPointer_) {
    session.PointerUp(*gasPointer_);
    gasPointer_.reset();
  }
}

void DriverBot::Brake(BotSession& session, bool down) {
  if (down && !brakePointer_) brakePointer_ = session.PointerDown(kBrakePedal);
  if (!down && brakePointer_) {
    session.PointerUp(*brakePointer_);
    brakePointer_.reset();
  }
}

void DriverBot::Drive(BotSession& session) {
  const double fuel = fuel_.Read();
  const bool lowTank = fuel < kLowTank * volume_.Read();
  // A tank of 40 counts as low below 10. Low fuel alone is no reason to stop with less than 1
  // money, since Shop would not start the pump either.
  if (CheapestAffordable() || (lowTank && money_.Read() >= 1)) {
    Gas(session, false);
    // Kept for Shop, so a stop made for an upgrade also fills the tank if it was low at this
    // moment.
    refuel_ = lowTank;
    phase_ = Phase::Stopping;
    return;
  }
  const double speed = speed_.Read();
  const double top = maxSpeed_.Read();
  // The gas is not pressed on an empty tank, but a pedal already held is released here only by the
  // speed limit.
  if (gasPointer_ && speed >= kReleaseAbove * top) Gas(session, false);
  else if (!gasPointer_ && speed < kPressBelow * top && fuel > 0) Gas(session, true);
}

void DriverBot::Stop(BotSession& session) {
  if (speed_.Read() > kStandingSpeed) {
    Brake(session, true);
    return;
  }
  // The brake is let go before the garage opens. Whether the toggle held is not known yet; Shop
  // reads it on the next frame and returns to Stopping if it did not.
  Brake(session, false);
  session.Toggle(garageToggle_, true);
  phase_ = Phase::Shopping;
}

void DriverBot::Shop(BotSession& session) {
  // The garage refuses a car that is still rolling and switches its toggle back.
  if (!garage_->isOn()) {
    phase_ = Phase::Stopping;
    return;
  }
  // One purchase a frame, so the next choice sees fresh prices and button states. Upgrades come
  // before fuel, and one that becomes affordable during pumping is bought with the pump still on.
  if (Upgrade* upgrade = CheapestAffordable()) {
    session.Click(upgrade->buy);
    return;
  }
  // Returns on each frame until the tank is full or the money falls below 1. The flag pumping_
  // makes sure the switch is flipped on once, not every frame.
  if (refuel_ && fuel_.Read() < volume_.Read() && money_.Read() >= 1) {
    if (!pumping_) {
      session.Toggle(pumpToggle_, true);
      pumping_ = true;
    }
    return;
  }
  if (pumping_) {
    // The pump stops itself at a full tank but its switch stays on until it is flipped.
    session.Toggle(pumpToggle_, false);
    pumping_ = false;
  }
  refuel_ = false;
  session.Toggle(garageToggle_, false);
  phase_ = Phase::Driving;
}

void DriverBot::TapRoadside(BotSession& session) {
  if (cloudContainer_)
    for (const auto& cloud : cloudContainer_->children()) {
      const auto* button = cloud->GetComponent<engine::Button>();
      if (button && button->interactable && cloud->activeInHierarchy()) session.Click(*cloud);
    }
  for (engine::GameObject* lane : vehicleLanes_) {
    if (!lane) continue;
    for (const auto& vehicle : lane->children()) {
      // The button of a vehicle sits on its child named Body; a vehicle without that child is
      // skipped.
      engine::GameObject* body = vehicle->FindChild("Body");
      const auto* button = body ? body->GetComponent<engine::Button>() : nullptr;
      if (button && button->interactable && body->activeInHierarchy()) session.Click(*body);
    }
  }
}

}  // namespace longhaul::sim
