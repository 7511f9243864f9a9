#include "game/voyage/GoalHandler.h"

#include <stdexcept>

#include "engine/Image.h"
#include "engine/Text.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/StorageService.h"

namespace longhaul::voyage {

namespace {
using services::StorageService;
}  // namespace

const GoalHandler::Goals& GoalHandler::Row(long long index) const {
  if (goalsList.empty()) throw std::logic_error("GoalHandler.goalsList holds no chapter");
  if (index < 0) return goalsList.front();
  if (static_cast<unsigned long long>(index) >= goalsList.size()) return goalsList.back();
  return goalsList[static_cast<std::size_t>(index)];
}

int GoalHandler::LastIndex() const {
  if (goalsList.empty()) throw std::logic_error("GoalHandler.goalsList holds no chapter");
  return static_cast<int>(goalsList.size() - 1);
}

void GoalHandler::Start() {
  // A saved chapter outside the table (a save of a longer table, or edited by hand) is taken
  // to the nearest row, so every later look-up reads a row that exists.
  auto s = StorageService::Stuff();
  const int last = LastIndex();
  if (s->BigGoal() < 0) s->SetBigGoal(0);
  if (s->BigGoal() > last) s->SetBigGoal(last);
  UpdateUI();
}

void GoalHandler::Update() {
  CheckBigGoalIndex();
  BigGoalBar();
}

void GoalHandler::UpdateUI() {
  const Goals& row = Row(StorageService::Stuff()->BigGoal());
  LONGHAUL_WIRED(missionName).text = row.name;
  LONGHAUL_WIRED(missionDesc).text = row.description;
  core::ShowNotation(LONGHAUL_WIRED(distanceText), row.distance, "F0");
}

void GoalHandler::CheckBigGoalIndex() {
  const auto& s = StorageService::Stuff();
  if (!(s->Distance() >= Row(s->BigGoal()).distance)) return;
  // Past the last chapter there is no next one to move to.
  if (s->BigGoal() >= LastIndex()) return;
  s->SetBigGoal(s->BigGoal() < 0 ? 1 : s->BigGoal() + 1);
  s->SetGoalDistance(0);
  UpdateUI();
}

void GoalHandler::BigGoalBar() {
  const auto& s = StorageService::Stuff();
  const Goals& row = Row(s->BigGoal());
  engine::Image& bar = LONGHAUL_WIRED(progressBar);
  if (s->BigGoal() >= LastIndex() && s->Distance() >= row.distance) {
    bar.SetFillAmount(1);
    return;
  }
  bar.SetFillAmount(static_cast<float>(s->GoalDistance() / row.distance));
}

}  // namespace longhaul::voyage
