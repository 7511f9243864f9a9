#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/Bot.h"
#include "tools/sim/BotSession.h"
#include "tools/sim/RecordField.h"

namespace longhaul::engine {
class Button;
class GameObject;
class Toggle;
}  // namespace longhaul::engine

namespace longhaul::sim {

// Drives the road trip: holds the gas until the car is near its top speed and coasts down a
// little before pressing again; stops for the garage when an upgrade is affordable or the tank
// runs low, buys the cheapest affordable upgrade first, fills the tank at the pump; taps every
// cloud and passing vehicle.
class DriverBot final : public Bot {
 public:
  DriverBot();
  std::string_view name() const override { return "driver"; }
  // Whether the scene holds the road trip this bot plays.
  static bool Fits(BotSession& session);
  void Step(BotSession& session, float dt) override;

 private:
  enum class Phase { Driving, Stopping, Shopping };
  struct Upgrade {
    const char* button;  // the buy button, enabled when the money covers the price
    ButtonRef buy;       // the method its click calls
    RecordField price;
    engine::Button* found = nullptr;
  };

  void Find(BotSession& session);
  void Drive(BotSession& session);
  void Stop(BotSession& session);
  void Shop(BotSession& session);
  void TapRoadside(BotSession& session);
  Upgrade* CheapestAffordable();
  void Gas(BotSession& session, bool down);
  void Brake(BotSession& session, bool down);

  RecordField speed_{"ModelMoney._speed"};
  RecordField maxSpeed_{"ModelMoney._maxSpeed"};
  RecordField fuel_{"ModelMoney._fuel"};
  RecordField volume_{"ModelMoney._fuelVolume"};
  RecordField money_{"ModelMoney._money"};
  static constexpr const char* kGarageToggle = "GarageManager.ShowGarage";
  ToggleRef garageToggle_{kGarageToggle};
  ToggleRef pumpToggle_{"GarageManager.GasPumpTrigger"};
  std::vector<Upgrade> upgrades_;

  std::uint64_t generation_ = ~std::uint64_t{0};
  engine::Toggle* garage_ = nullptr;
  engine::GameObject* cloudContainer_ = nullptr;
  std::array<engine::GameObject*, 2> vehicleLanes_{};
  Phase phase_ = Phase::Driving;
  std::optional<int> gasPointer_;
  std::optional<int> brakePointer_;
  bool refuel_ = false;
  bool pumping_ = false;
};

}  // namespace longhaul::sim
