/*
 * Plays the clicker frame by frame: it taps on a fixed beat, then presses the mode button until
 * the mode reads its maximum, and only from then on buys upgrades and takes levels.
 */
#include "tools/sim/ClickerBot.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "game/clicker/BuyModule.h"
#include "tools/sim/BotSession.h"

namespace longhaul::sim {

bool ClickerBot::Fits(BotSession& session) {
  return session.Find<engine::Button>("FinanceController.AddMoney") &&
         session.Find<engine::Button>("FinanceController.buyButton");
}

void ClickerBot::Find(BotSession& session) {
  generation_ = session.generation();
  buy_ = session.Find<engine::Button>("FinanceController.buyButton");
  nextLevel_ = session.Find<engine::Button>("BalanceManager.nextLevelButton");
}

void ClickerBot::Step(BotSession& session, float dt) {
  if (generation_ != session.generation()) Find(session);
  if (!buy_) return;
  sinceTap_ += static_cast<double>(dt);
  // At most one tap a frame, with the remainder carried over. With frames of 0.15 s the sum
  // reaches 0.30, passes the 0.2 s interval, and 0.10 is kept.
  if (sinceTap_ >= 1 / kTapsPerSecond) {
    sinceTap_ -= 1 / kTapsPerSecond;
    session.Click(tap_);
  }
  // One press of the mode button a frame; the next frame shows where it went.
  if (static_cast<int>(mode_.Read()) != clicker::BuyModule::kMaxMode) {
    session.Click(modeButton_);
    return;
  }
  if (buy_->interactable && buy_->gameObject().activeInHierarchy()) session.Click(upgrade_);
  // Fits does not ask for this button, so it may be null.
  if (nextLevel_ && nextLevel_->gameObject().activeInHierarchy())
    session.Click(takeNextLevel_);
}

}  // namespace longhaul::sim
