#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Types.h"

namespace longhaul::engine {
class Button;
class Image;
class Text;
}  // namespace longhaul::engine

namespace longhaul::voyage {

// The ship's one mission at a time: picked at random (travel, research or burn fuel), sized
// from the ship's strengths, shown with its progress, and claimed with the thrust button for a
// 20-second reward that triples research and the thrust part of the speed.
class QuestHandler final : public engine::Component {
  LONGHAUL_COMPONENT(QuestHandler)
 public:
  static constexpr int kTravel = 0;
  static constexpr int kResearch = 1;
  static constexpr int kBurnFuel = 2;
  static constexpr float kRewardSeconds = 20;
  static constexpr double kRewardMult = 3;

  void Start() override;
  void Update() override;

  // Claims the reward of a completed mission (the thrust button).
  void CompleteMission();
  // Picks a new mission when none is running and no reward is still running.
  void MissionPickerButton();
  void TestMethod();

  // The sentence of a mission of that type and amount; empty for a type that is no mission.
  static std::string MissionSentence(int missionType, double amount);

  // The mission draw, a whole number from 0 to 99. Empty: the engine's random numbers. A test
  // sets it to choose the draw, which no seed can.
  std::function<int()> missionDraw;

  engine::Text* questGoalText = nullptr;
  engine::Text* progressGoalText = nullptr;
  engine::Text* percentageText = nullptr;
  engine::Text* missionText = nullptr;
  engine::Image* progressBar = nullptr;
  bool isMissionComplete = false;
  engine::Button* thrustButton = nullptr;
  engine::Image* thrustProgressBar = nullptr;
  engine::Image* leftThruster = nullptr;
  engine::Image* rightThruster = nullptr;
  engine::Image* iconRewardQuest = nullptr;
  engine::Color thrusterRewardColor;
  engine::Color thrusterUsualColor;
  engine::Color adIconActive;
  engine::Color adIconInactive;
  engine::Color QuestIconActive;

 private:
  void CheckMissionText();
  void MissionRandomPick();
  void MissionSetup(int missionType);
  void MissionCompleteCheck();
  void ProcessMissionDisplay(int missionType);
  void ProcessMission();
  void ShowRewardRunning();
  int DrawMission();

  // The sentence holds the amount as text: it is written again when the player picks another
  // notation, not only when the mission changes.
  int sentenceStyle_ = -1;
};

}  // namespace longhaul::voyage
