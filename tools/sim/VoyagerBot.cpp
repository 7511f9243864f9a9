/*
 * Plays the ship as a small state machine that handles one phase per step. Pointers into the scene
 * are looked up again whenever the session's generation changes, which is also how a leap is
 * noticed and counted. Flying tends the thrust and the rewards and opens the lab when an upgrade
 * or a leap is on offer; the lab phase buys one upgrade a step, and the leap phases go through
 * tab, question and confirmation. A purchase is judged at the next step by whether its level
 * changed.
 */
#include "tools/sim/VoyagerBot.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Slider.h"
#include "tools/sim/BotSession.h"

namespace longhaul::sim {

namespace {

// A person does not fight the game over the slider every frame: when the game moved it (an
// empty tank, a claimed reward), the thrust goes back to one half after this long.
constexpr double kThrustPatience = 0.5;

bool Shown(const engine::Button* button) {
  return button && button->interactable && button->gameObject().activeInHierarchy();
}

}  // namespace

VoyagerBot::VoyagerBot(long long& leaps) : leaps_(leaps) {
  upgrades_.push_back({"LabHandler.upgradeEngineButton", "LabHandler.UpgradeEngine", RecordField("ModelStuff._engineCost"),
                       RecordField("ModelStuff._engineLevel")});
  upgrades_.push_back({"LabHandler.upgradeGatherButton", "LabHandler.UpgradeGather", RecordField("ModelStuff._gatherCost"),
                       RecordField("ModelStuff._gatherLevel")});
  upgrades_.push_back({"LabHandler.upgradeFuelButton", "LabHandler.UpgradeFuel", RecordField("ModelStuff._fuelCost"),
                       RecordField("ModelStuff._fuelLevel")});
  upgrades_.push_back({"LabHandler.upgradeScienceButton", "LabHandler.UpgradeResearchLab",
                       RecordField("ModelStuff._scienceCost"), RecordField("ModelStuff._scienceLevel")});
  upgrades_.push_back({"LabHandler.upgradeNewEngineButton", "LabHandler.UpgradeNewEngine",
                       RecordField("ModelStuff._newEngineCost"), RecordField("ModelStuff._newEngineLevel")});
}

bool VoyagerBot::Fits(BotSession& session) {
  return session.Find<engine::Slider>(kThrustSlider) && session.Find<engine::Button>("LabHandler.upgradeEngineButton") &&
         session.Find("UIHandler.RLMenu");
}

void VoyagerBot::Find(BotSession& session) {
  // The scene came back after the leap this bot confirmed.
  if (leapAsked_) ++leaps_;
  leapAsked_ = false;
  generation_ = session.generation();
  for (Upgrade& upgrade : upgrades_) {
    upgrade.found = session.Find<engine::Button>(upgrade.button);
    upgrade.futile = false;
  }
  thrust_ = session.Find<engine::Slider>(kThrustSlider);
  claim_ = session.Find<engine::Button>("QuestHandler.thrustButton");
  leapButton_ = session.Find<engine::Button>("PrestigeHandler.buttonPrestige");
  menu_ = session.Find("UIHandler.RLMenu");
  leapGroup_ = session.Find("UIHandler.QJGroup");
  confirm_ = session.Find<engine::Button>("ConfirmDialog.confirmButton");
  phase_ = Phase::Flying;
  bought_ = nullptr;
  // Starts at the full wait, so the first step in a new scene may set the thrust at once.
  sinceThrust_ = kThrustPatience;
}

void VoyagerBot::Step(BotSession& session, float dt) {
  // Must come before any other use of the cached pointers, which belong to the scene they were
  // found in.
  if (generation_ != session.generation()) Find(session);
  if (!thrust_ || !menu_) return;
  if (bought_) {
    // levelBefore_ was read just before the click, so an equal level now means the click bought
    // nothing; without the mark, Lab could pick the same row again and again.
    if (bought_->level.Read() == levelBefore_) bought_->futile = true;
    bought_ = nullptr;
  }
  sinceThrust_ += static_cast<double>(dt);
  switch (phase_) {
    case Phase::Flying: Fly(session); break;
    case Phase::Lab: Lab(session); break;
    case Phase::Leap: Leap(session); break;
    case Phase::Confirming: Confirm(session); break;
  }
}

// Affordability is read from the button's interactable flag, not worked out from points. On equal
// costs the earlier row wins: 30, 20, 20 gives the second.
VoyagerBot::Upgrade* VoyagerBot::CheapestAffordable() {
  Upgrade* cheapest = nullptr;
  double lowest = 0;
  for (Upgrade& upgrade : upgrades_) {
    if (upgrade.futile || !upgrade.found || !upgrade.found->interactable) continue;
    const double cost = upgrade.cost.Read();
    if (!cheapest || cost < lowest) {
      cheapest = &upgrade;
      lowest = cost;
    }
  }
  return cheapest;
}

void VoyagerBot::Fly(BotSession& session) {
  // An empty tank leaves the slider alone. With dt 0.25, a value the game moves right after a set
  // is put back two steps after that set.
  if (thrust_->value() != kThrust && sinceThrust_ >= kThrustPatience && shipFuel_.Read() > 0) {
    session.Slider(thrustSlider_, kThrust);
    sinceThrust_ = 0;
  }
  if (Shown(claim_)) session.Click(completeMission_);
  // Only interactable is tested here, not Shown, so buttons inside a closed lab still count. A
  // leap goes before any upgrade.
  const bool leapOffered = leapButton_ && leapButton_->interactable;
  if (leapOffered || CheapestAffordable()) {
    session.Click(openLab_);
    phase_ = leapOffered ? Phase::Leap : Phase::Lab;
  }
}

void VoyagerBot::Lab(BotSession& session) {
  if (!menu_->activeInHierarchy()) {
    phase_ = Phase::Flying;
    return;
  }
  if (Upgrade* upgrade = CheapestAffordable(); upgrade && Shown(upgrade->found)) {
    levelBefore_ = upgrade->level.Read();
    bought_ = upgrade;
    // The phase stays Lab, so the next step first checks this purchase and then looks for another.
    session.Click(upgrade->buy);
    return;
  }
  session.Click(closeLab_);
  phase_ = Phase::Flying;
}

void VoyagerBot::Leap(BotSession& session) {
  if (!menu_->activeInHierarchy()) {
    phase_ = Phase::Flying;
    return;
  }
  // Opening the tab takes a step of its own; the phase stays Leap and the next step looks again.
  if (leapGroup_ && !leapGroup_->activeInHierarchy()) {
    session.Click(leapTab_);
    return;
  }
  if (Shown(leapButton_)) {
    session.Click(askLeap_);
    // Without the question (a player who ticked not to be asked) the leap happens at once.
    leapAsked_ = true;
    phase_ = Phase::Confirming;
    return;
  }
  session.Click(closeLab_);
  phase_ = Phase::Flying;
}

void VoyagerBot::Confirm(BotSession& session) {
  // The flag stays set after the click, so that Find counts the leap when the scene comes back.
  if (Shown(confirm_)) session.Click(confirmLeap_);
  else leapAsked_ = false;  // the question did not come: no leap
  phase_ = Phase::Flying;
}

}  // namespace longhaul::sim
