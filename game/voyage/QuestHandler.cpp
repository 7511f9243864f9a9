/*
 * Runs a cycle of random missions and timed rewards, with its state held in the StorageService
 * record so that it carries on after a restart. A mission is drawn and given a target, and Update
 * compares progress with that target and refreshes the display. CompleteMission ends the mission
 * and starts the reward; ProcessMission counts the reward down and then draws the next mission.
 * MissionActive and RewardActive together tell which phase is running, and a new mission is picked
 * only when both are false.
 */
#include "game/voyage/QuestHandler.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"
#include "game/voyage/UIHandler.h"

namespace longhaul::voyage {

namespace {
using core::Notation;
using services::StorageService;
}  // namespace

// An unknown type gives an empty sentence, which CheckMissionText takes as a sign to leave the
// label as it is.
std::string QuestHandler::MissionSentence(int missionType, double amount) {
  const std::string text = Notation::NotationMethod(amount, "F0");
  switch (missionType) {
    case kTravel:
      return "Travel " + text + " kilometers.";
    case kResearch:
      return "Collect " + text + " research points.";
    case kBurnFuel:
      return "Burn " + text + " fuel.";
    default:
      return {};
  }
}

void QuestHandler::Start() {
  CheckMissionText();
  // A reward saved while it ran goes on where it stopped, with its colours; its end picks the
  // next mission.
  if (StorageService::Stuff()->RewardActive()) ShowRewardRunning();
  MissionPickerButton();
}

void QuestHandler::Update() {
  // The sentence contains a formatted number, so it is rebuilt when the notation style changes;
  // the other figures are redrawn each frame anyway.
  if (sentenceStyle_ != static_cast<int>(Notation::Style())) CheckMissionText();
  MissionCompleteCheck();
  ProcessMissionDisplay(kTravel);
  ProcessMissionDisplay(kResearch);
  ProcessMissionDisplay(kBurnFuel);
  // Runs after MissionCompleteCheck because both set thrustProgressBar: during a reward the
  // remaining time must overwrite the full or empty bar set there.
  ProcessMission();
}

void QuestHandler::TestMethod() { engine().log().Write("i'm working"); }

void QuestHandler::CheckMissionText() {
  auto s = StorageService::Stuff();
  sentenceStyle_ = static_cast<int>(Notation::Style());
  const std::string sentence = MissionSentence(s->MissionType(), s->QuestAmount());
  if (!sentence.empty()) LONGHAUL_WIRED(missionText).text = sentence;
}

void QuestHandler::MissionPickerButton() {
  auto s = StorageService::Stuff();
  // While a reward runs the finished mission has not been replaced yet; picking now would keep
  // the reward's multiplier until the new mission is claimed, since a reward only ends when no
  // mission runs.
  if (s->MissionActive() || s->RewardActive()) return;
  MissionRandomPick();
  s->SetMissionActive(true);
}

// missionDraw, when set, replaces the random draw, so the caller can decide which mission comes
// next.
int QuestHandler::DrawMission() { return missionDraw ? missionDraw() : engine().random().Range(0, 100); }

void QuestHandler::MissionRandomPick() {
  const int r = DrawMission();
  // Draws up to 49 give travel, 50 to 84 research, and 85 or more fuel burning.
  const int type = r <= 49 ? kTravel : r <= 84 ? kResearch : kBurnFuel;
  StorageService::Stuff()->SetMissionType(type);
  MissionSetup(type);
}

void QuestHandler::MissionSetup(int missionType) {
  auto s = StorageService::Stuff();
  // Progress must restart with the new target, or the old mission's count would carry into this
  // one.
  s->SetQuestCurrent(0);
  switch (missionType) {
    case kTravel:
      // Targets scale with the matching strength: a bonus of 3 asks for 300 kilometers, 360
      // research points or 30 fuel.
      s->SetQuestAmount(s->EngineBonus() * 100);
      break;
    case kResearch:
      s->SetQuestAmount(s->ResearchBonus() * 120);
      break;
    default:
      s->SetQuestAmount(s->FuelBonus() * 10);
      break;
  }
  LONGHAUL_WIRED(missionText).text = MissionSentence(missionType, s->QuestAmount());
}

void QuestHandler::MissionCompleteCheck() {
  const auto& s = StorageService::Stuff();
  if (s->QuestCurrent() >= s->QuestAmount()) {
    isMissionComplete = true;
    // Progress never shows above the target.
    s->SetQuestCurrent(s->QuestAmount());
    LONGHAUL_WIRED(thrustButton).interactable = true;
    LONGHAUL_WIRED(thrustProgressBar).SetFillAmount(1);
  } else {
    LONGHAUL_WIRED(thrustButton).interactable = false;
    isMissionComplete = false;
    LONGHAUL_WIRED(thrustProgressBar).SetFillAmount(0);
  }
}

void QuestHandler::ProcessMissionDisplay(int missionType) {
  const auto& s = StorageService::Stuff();
  // Update calls this for each mission type, and only the call that matches the current type
  // draws.
  if (s->MissionType() != missionType) return;
  core::ShowNotation(LONGHAUL_WIRED(questGoalText), s->QuestAmount(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(progressGoalText), s->QuestCurrent(), "F0");
  // A target of 0 (a damaged record) is reached at once; 0 / 0 would show "NaN%".
  const double done = s->QuestAmount() == 0 ? 1.0 : s->QuestCurrent() / s->QuestAmount();
  LONGHAUL_WIRED(progressBar).SetFillAmount(static_cast<float>(done));
  core::ShowFixed(LONGHAUL_WIRED(percentageText), done * 100, 1, "", "%");
}

void QuestHandler::ShowRewardRunning() {
  LONGHAUL_WIRED(leftThruster).color = thrusterRewardColor;
  LONGHAUL_WIRED(rightThruster).color = thrusterRewardColor;
  LONGHAUL_WIRED(iconRewardQuest).color = QuestIconActive;
}

void QuestHandler::CompleteMission() {
  const auto& s = StorageService::Stuff();
  s->SetRewardTimer(kRewardSeconds);
  s->SetRewardActive(true);
  LONGHAUL_WIRED(leftThruster).color = thrusterRewardColor;
  LONGHAUL_WIRED(rightThruster).color = thrusterRewardColor;
  // Progress and target stay as they are until the next mission is set up, so the finished mission
  // remains on display during the reward.
  s->SetMissionActive(false);
  s->SetQuestMult(kRewardMult);
  LONGHAUL_WIRED(iconRewardQuest).color = QuestIconActive;
  if (UIHandler::instance != nullptr && UIHandler::instance->energySlider != nullptr)
    UIHandler::instance->energySlider->SetValue(1);
}

void QuestHandler::ProcessMission() {
  const auto& s = StorageService::Stuff();
  // The timer has to fall below zero to end the reward. With 0.01 s left and a frame of 0.02 s it
  // becomes -0.01, and the block below ends the reward in the same frame.
  if (s->RewardActive() && s->RewardTimer() >= 0) {
    s->SetRewardTimer(s->RewardTimer() - engine().time().deltaTime);
    LONGHAUL_WIRED(thrustProgressBar).SetFillAmount(s->RewardTimer() / kRewardSeconds);
  }
  if (!s->MissionActive() && s->RewardActive() && s->RewardTimer() < 0) {
    // Cleared before MissionPickerButton is called, which returns without picking while a reward
    // is active.
    s->SetRewardActive(false);
    s->SetRewardTimer(0);
    LONGHAUL_WIRED(leftThruster).color = thrusterUsualColor;
    LONGHAUL_WIRED(rightThruster).color = thrusterUsualColor;
    s->SetQuestMult(1);
    LONGHAUL_WIRED(iconRewardQuest).color = adIconInactive;
    MissionPickerButton();
  }
}

}  // namespace longhaul::voyage
