/*
 * Simulates the ship one frame at a time on the shared record, scaling its rates by the frame
 * time. The thrust slider splits the effort: more of it means more speed and fuel burnt, less of
 * it means more source and research. Source becomes fuel in timed batches, and when the fuel runs
 * out the slider is forced to 0 and the speed falls to its drift. The mission steps add progress
 * for their own mission type, which QuestHandler then judges. The order in Update matters, because
 * later steps read what earlier ones wrote.
 */
#include "game/voyage/UIHandler.h"

#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/core/KeepNumber.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"

namespace longhaul::voyage {

namespace {
using core::Notation;
using services::StorageService;
}  // namespace

void UIHandler::Awake() { Publish(this); }

void UIHandler::Start() {
  _fuelTimer = 0;
  LONGHAUL_WIRED(fader).SetActive(false);
  LONGHAUL_WIRED(RLMenu).SetActive(false);
  isFuelConverting = false;
  LONGHAUL_WIRED(fuelProgressBar).SetFillAmount(0);
  StartThrusters();
}

void UIHandler::Update() {
  // Readouts come before travel and research, so they show the values from before this frame's
  // changes (source excepted); the fuel steps come last, so an empty tank forces the thrust to
  // 0 only after this frame has used it.
  SliderControl();
  CollectSource();
  UpdateUI();
  CalculateDistance();
  CalculateMissionDistance();
  CalculateRP();
  CalculateMissionRP();
  // GenerateFuel comes before ConvertFuel, so a new batch already counts down in the frame that
  // starts it.
  GenerateFuel();
  ConvertFuel();
  FuelBurn();
  FuelBurnMission();
}

float UIHandler::Thrust() const { return LONGHAUL_WIRED(energySlider).value(); }

float UIHandler::DeltaTime() const { return engine().time().deltaTime; }

void UIHandler::StartThrusters() {
  LONGHAUL_WIRED(leftThrust).PlayFeedbacks();
  LONGHAUL_WIRED(rightThrust).PlayFeedbacks();
  LONGHAUL_WIRED(midThrust).PlayFeedbacks();
}

void UIHandler::SliderControl() {
  const float t = Thrust();
  LONGHAUL_WIRED(trailParticle).startSpeed = t * 7.0f + 2.0f;
  engine::GameObject& group = LONGHAUL_WIRED(thrustersGroup);
  group.localScale.y = t * 2.5f + 1.0f;
}

void UIHandler::CollectSource() {
  const auto& s = StorageService::Stuff();
  const float t = Thrust();
  // Idle engines gather double: the share falls from 2 at no thrust to 1 at full thrust. With
  // GatherBonus 10 and thrust 0.25 it is 1.75, or 17.5 source a second.
  const float share = (1.0f - t) + 1.0f;
  const double gathered = s->GatherBonus() * static_cast<double>(share);
  s->SetSource(core::KeepNumber(s->Source(), s->Source() + gathered * static_cast<double>(DeltaTime())));
  core::ShowNotation(LONGHAUL_WIRED(sourcePerSecText), gathered, "F1", "", "/s");
  core::ShowNotation(LONGHAUL_WIRED(LabGatherText), gathered, "F1", "", "/s");
}

void UIHandler::UpdateUI() {
  const auto& s = StorageService::Stuff();
  core::ShowNotation(LONGHAUL_WIRED(sourceText), s->Source(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(distanceText), s->Distance(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(rpText), s->ResearchPoints(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(rpMenuText), s->ResearchPoints(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(fuelText), s->Fuel(), "F1");
  const float percent = Thrust() * 100.0f;
  core::ShowFixed(LONGHAUL_WIRED(thrustPrcntgText), static_cast<double>(percent), 0, "", "%");
  SourceBarMethod();
}

void UIHandler::SourceBarMethod() {
  const auto& s = StorageService::Stuff();
  engine::Image& bar = LONGHAUL_WIRED(sourceProgressBar);
  // A batch size of 0 or less (a damaged record) would divide by zero; no batch can fill.
  if (!(s->SourceUsed() > 0)) {
    bar.SetFillAmount(1);
    return;
  }
  // The bar shows how much of the next batch is in store: 30 source for a batch of 40 fills it to
  // 0.75.
  if (s->Source() <= s->SourceUsed()) bar.SetFillAmount(static_cast<float>(s->Source() / s->SourceUsed()));
  if (s->Source() > s->SourceUsed()) bar.SetFillAmount(1);
}

double UIHandler::Speed() const {
  const auto& s = StorageService::Stuff();
  const double t = static_cast<double>(Thrust());
  // Only the thrust part takes the multipliers. With EngineBonus 100, QuestMult 3, AdMult 1 and
  // thrust 0.5 it is 142.5, and the drift adds 5, giving 147.5 km/s.
  return s->QuestMult() * 0.95 * s->EngineBonus() * s->AdMult() * t + s->EngineBonus() * 0.05;
}

double UIHandler::ResearchRate() const {
  const auto& s = StorageService::Stuff();
  return s->ResearchBonus() * s->QuestMult() * s->AdMult() * s->PrestigeBonus();
}

void UIHandler::CalculateDistance() {
  const auto& s = StorageService::Stuff();
  const double speed = Speed();
  const double travelled = speed * static_cast<double>(DeltaTime());
  // The three totals grow by the same amount but serve different readers: PrestigeHandler unlocks
  // by Distance and sizes the bonus by LifeTimeDistance.
  s->SetDistance(core::KeepNumber(s->Distance(), s->Distance() + travelled));
  s->SetGoalDistance(core::KeepNumber(s->GoalDistance(), s->GoalDistance() + travelled));
  s->SetLifeTimeDistance(core::KeepNumber(s->LifeTimeDistance(), s->LifeTimeDistance() + travelled));
  core::ShowNotation(LONGHAUL_WIRED(speedText), speed, "F0", "V = ", " km/s");
  // The lab shows Speed at full thrust; the formula is written out again here, so a change to one
  // must be made in both.
  const double topSpeed = s->QuestMult() * 0.95 * s->EngineBonus() * s->AdMult() + s->EngineBonus() * 0.05;
  core::ShowNotation(LONGHAUL_WIRED(LabSpeedText), topSpeed, "F0", "", " km/s");
}

void UIHandler::CalculateMissionDistance() {
  const auto& s = StorageService::Stuff();
  // 0 is QuestHandler::kTravel. The distance is the one CalculateDistance added this frame, since
  // nothing between them moves the slider or the multipliers.
  if (s->MissionType() != 0) return;
  s->SetQuestCurrent(core::KeepNumber(s->QuestCurrent(), s->QuestCurrent() + Speed() * static_cast<double>(DeltaTime())));
}

void UIHandler::CalculateRP() {
  const auto& s = StorageService::Stuff();
  const double rate = ResearchRate();
  const double dt = static_cast<double>(DeltaTime());
  if (!s->RewardActive()) {
    // Research gets what thrust leaves free: a rate of 8 at thrust 0.75 earns 2 a second.
    const float free = 1.0f - Thrust();
    const double earned = rate * static_cast<double>(free);
    s->SetResearchPoints(core::KeepNumber(s->ResearchPoints(), s->ResearchPoints() + earned * dt));
    core::ShowNotation(LONGHAUL_WIRED(RpPerSecText), earned, "F1", "RP/s = ");
  } else {
    // A mission reward researches at the full rate whatever the thrust.
    s->SetResearchPoints(core::KeepNumber(s->ResearchPoints(), s->ResearchPoints() + rate * dt));
    core::ShowNotation(LONGHAUL_WIRED(RpPerSecText), rate, "F0", "RP/s = ");
  }
  core::ShowNotation(LONGHAUL_WIRED(LabRpText), rate, "F1", "", "/s");
}

void UIHandler::CalculateMissionRP() {
  const auto& s = StorageService::Stuff();
  if (s->MissionType() != 1) return;
  const double rate = ResearchRate();
  const double dt = static_cast<double>(DeltaTime());
  // Unlike the research itself, the mission takes the thrust's share in double precision.
  s->SetQuestCurrent(core::KeepNumber(s->QuestCurrent(), s->QuestCurrent() + rate * (1.0 - static_cast<double>(Thrust())) * dt));
  if (s->RewardActive()) s->SetQuestCurrent(core::KeepNumber(s->QuestCurrent(), s->QuestCurrent() + rate * dt));
}

void UIHandler::GenerateFuel() {
  const auto& s = StorageService::Stuff();
  // A batch size of 0 or less (a damaged record) would hand out fuel for no source.
  if (s->SourceUsed() > 0 && s->Source() >= s->SourceUsed() && !isFuelConverting) {
    // The source is paid when the batch starts and the fuel comes when it ends. isFuelConverting,
    // set by ConvertFuel, keeps a full store from restarting the timer while a batch runs.
    _fuelTimer = kBatchSeconds;
    s->SetSource(core::KeepNumber(s->Source(), s->Source() - s->SourceUsed()));
  }
  if (s->Source() < 0) s->SetSource(0);
}

void UIHandler::ConvertFuel() {
  const auto& s = StorageService::Stuff();
  if (_fuelTimer > 0) {
    isFuelConverting = true;
    const float dt = DeltaTime();
    _fuelTimer = _fuelTimer - dt;
    engine::Image& bar = LONGHAUL_WIRED(fuelProgressBar);
    // 0.2 is one over kBatchSeconds, so the bar fills in the 5 seconds of a batch; the two must
    // change together.
    bar.SetFillAmount(bar.fillAmount() + dt * 0.2f);
    // A long frame ends at most one batch: with 0.2 s left and a frame of 0.5 s the surplus 0.3 s
    // is dropped, and the next batch can start only in the next frame.
    if (_fuelTimer <= 0 && isFuelConverting) {
      isFuelConverting = false;
      s->SetFuel(core::KeepNumber(s->Fuel(), s->Fuel() + s->FuelBonus()));
      bar.SetFillAmount(0);
    }
  }
  core::ShowNotation(LONGHAUL_WIRED(fuelPerTimeText), s->FuelBonus(), "F1", "+");
  core::ShowNotation(LONGHAUL_WIRED(LabFuelText), s->FuelBonus(), "F1", "+");
}

void UIHandler::FuelBurn() {
  const auto& s = StorageService::Stuff();
  const double t = static_cast<double>(Thrust());
  if (s->Fuel() > 0) {
    const double dt = static_cast<double>(DeltaTime());
    s->SetFuel(core::KeepNumber(s->Fuel(), s->Fuel() + s->EngineBonus() * dt * t / -100.0));
    core::ShowNotation(LONGHAUL_WIRED(fuelPerSecText), s->EngineBonus() * t / 100.0, "F1", "fuel/s = ");
  }
  // Tests the fuel left after the burn above, so the tank is emptied and the thrust cut in the
  // same frame. While the tank stays empty the slider is pushed back to 0 each frame.
  if (s->Fuel() <= 0) {
    s->SetFuel(0);
    LONGHAUL_WIRED(energySlider).SetValue(0);
    LONGHAUL_WIRED(fuelPerSecText).text = "0";
  }
}

void UIHandler::FuelBurnMission() {
  const auto& s = StorageService::Stuff();
  // Runs after FuelBurn, so a frame that empties the tank adds nothing to the mission. 2 is
  // QuestHandler::kBurnFuel.
  if (s->MissionType() != 2 || !(s->Fuel() > 0)) return;
  const double t = static_cast<double>(Thrust());
  s->SetQuestCurrent(
      core::KeepNumber(s->QuestCurrent(), s->QuestCurrent() + s->EngineBonus() * static_cast<double>(DeltaTime()) * t / 100.0));
}

void UIHandler::OpenRL() {
  LONGHAUL_WIRED(buttonRlFF).PlayFeedbacks();
  engine::ParticleSystem& trail = LONGHAUL_WIRED(trailParticle);
  trail.Stop();
  trail.Clear();
  LONGHAUL_WIRED(RLMenu).SetActive(true);
  // The menu opens on the RL tab whichever tab was shown last.
  RLTab();
  LONGHAUL_WIRED(fader).SetActive(true);
}

void UIHandler::CloseRL() {
  LONGHAUL_WIRED(trailParticle).Play();
  LONGHAUL_WIRED(RLMenu).SetActive(false);
  LONGHAUL_WIRED(fader).SetActive(false);
}

void UIHandler::RLTab() {
  LONGHAUL_WIRED(RLGroup).SetActive(true);
  LONGHAUL_WIRED(QJGroup).SetActive(false);
  LONGHAUL_WIRED(RLButton).colors.normalColor = pressedColor;
  LONGHAUL_WIRED(QJButton).colors.normalColor = inactiveColor;
}

void UIHandler::QJTab() {
  LONGHAUL_WIRED(RLGroup).SetActive(false);
  LONGHAUL_WIRED(QJGroup).SetActive(true);
  LONGHAUL_WIRED(RLButton).colors.normalColor = inactiveColor;
  LONGHAUL_WIRED(QJButton).colors.normalColor = pressedColor;
}

void UIHandler::AddRP() {
  auto s = StorageService::Stuff();
  s->SetResearchPoints(s->ResearchPoints() + kAddedResearchPoints);
}

}  // namespace longhaul::voyage
