#pragma once

#include <cstdint>

#include "tools/sim/Bot.h"
#include "tools/sim/BotSession.h"
#include "tools/sim/RecordField.h"

namespace longhaul::engine {
class Button;
}

namespace longhaul::sim {

// Plays the clicker: taps five times a second, keeps the batch mode at MAX and buys whenever
// the price is covered, and takes the next level as soon as it is offered.
class ClickerBot final : public Bot {
 public:
  static constexpr double kTapsPerSecond = 5;

  std::string_view name() const override { return "clicker"; }
  static bool Fits(BotSession& session);
  void Step(BotSession& session, float dt) override;

 private:
  void Find(BotSession& session);

  RecordField mode_{"ModelUpgrades._buyModule"};
  ButtonRef tap_{"FinanceController.AddMoney"};
  ButtonRef modeButton_{"BuyModule.ClickOnModuleButton"};
  ButtonRef upgrade_{"FinanceController.UpgradeButton"};
  ButtonRef takeNextLevel_{"BalanceManager.NextLevelButtonPress"};
  std::uint64_t generation_ = ~std::uint64_t{0};
  engine::Button* buy_ = nullptr;
  engine::Button* nextLevel_ = nullptr;
  double sinceTap_ = 0;
};

}  // namespace longhaul::sim
