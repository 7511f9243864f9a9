#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/Bot.h"
#include "tools/sim/BotSession.h"
#include "tools/sim/RecordField.h"

namespace longhaul::engine {
class Button;
class GameObject;
class Slider;
}  // namespace longhaul::engine

namespace longhaul::sim {

// Flies the ship: keeps the thrust at one half, claims every mission reward, opens the lab for
// the cheapest upgrade the research points cover, and leaps as soon as the leap is offered,
// confirming the question.
class VoyagerBot final : public Bot {
 public:
  static constexpr float kThrust = 0.5f;

  // Counts the leaps it makes into leaps.
  explicit VoyagerBot(long long& leaps);
  std::string_view name() const override { return "voyager"; }
  static bool Fits(BotSession& session);
  void Step(BotSession& session, float dt) override;

 private:
  enum class Phase { Flying, Lab, Leap, Confirming };
  struct Upgrade {
    const char* button;
    ButtonRef buy;
    RecordField cost;
    RecordField level;
    engine::Button* found = nullptr;
    // A purchase that raised no level; the lab offers such a row but it does nothing.
    bool futile = false;
  };

  void Find(BotSession& session);
  void Fly(BotSession& session);
  void Lab(BotSession& session);
  void Leap(BotSession& session);
  void Confirm(BotSession& session);
  Upgrade* CheapestAffordable();

  long long& leaps_;
  RecordField shipFuel_{"ModelStuff._fuel"};
  static constexpr const char* kThrustSlider = "UIHandler.energySlider";
  SliderRef thrustSlider_{kThrustSlider};
  ButtonRef completeMission_{"QuestHandler.CompleteMission"};
  ButtonRef openLab_{"UIHandler.OpenRL"};
  ButtonRef closeLab_{"UIHandler.CloseRL"};
  ButtonRef leapTab_{"UIHandler.QJTab"};
  ButtonRef askLeap_{"PrestigeHandler.AskLeap"};
  ButtonRef confirmLeap_{"ConfirmDialog.Confirm"};
  std::vector<Upgrade> upgrades_;
  std::uint64_t generation_ = ~std::uint64_t{0};
  engine::Slider* thrust_ = nullptr;
  engine::Button* claim_ = nullptr;
  engine::Button* leapButton_ = nullptr;
  engine::GameObject* menu_ = nullptr;
  engine::GameObject* leapGroup_ = nullptr;
  engine::Button* confirm_ = nullptr;
  Phase phase_ = Phase::Flying;
  Upgrade* bought_ = nullptr;  // clicked last step; its level shows whether it did anything
  double levelBefore_ = 0;
  bool leapAsked_ = false;
  double sinceThrust_ = 0;
};

}  // namespace longhaul::sim
