#include "game/clicker/BalanceManager.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "game/clicker/LevelInfo.h"
#include "game/core/GameEvents.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/StorageService.h"

namespace longhaul::clicker {

void BalanceManager::Start() {
  UpdateUI();
  core::GameEvents& hub = InScene(core::GameEvents::current);
  for (auto event : {&core::GameEvents::OnMoneyChanged, &core::GameEvents::OnLiesChanged,
                     &core::GameEvents::OnFearChanged, &core::GameEvents::OnAssCountChanged})
    hub_.Add(hub, event, [this] { UpdateUI(); });
}

void BalanceManager::Update() { UpdateUI(); }

void BalanceManager::OnDestroy() { hub_.Clear(); }

void BalanceManager::UpdateUI() {
  const auto& m = services::StorageService::Money();
  core::ShowNotation(LONGHAUL_WIRED(moneyText), m->Money(), "F1");
  core::ShowNotation(LONGHAUL_WIRED(liesText), m->Lies(), "F1");
  core::ShowNotation(LONGHAUL_WIRED(fearText), m->Fear(), "F1");
  // Whole counts, written as integers are.
  core::ShowFixed(LONGHAUL_WIRED(assistantCountText), m->AssistantCount(), 0);
  core::ShowFixed(LONGHAUL_WIRED(buttonLevelText), m->ButtonLevel(), 0);
  SetProgressBar();
}

bool BalanceManager::NextGoalReached() const {
  const LevelInfo& levels = InScene(LevelInfo::instance);
  const std::size_t row = levels.LevelRow(services::StorageService::Prestige()->Level());
  if (row + 1 >= levels.upgrades.size()) return false;
  // Decided on the totals themselves: the bar's fill is single precision and reads as full a
  // little before the goal.
  return services::StorageService::Prestige()->MoneyStolen() >= levels.upgrades[row + 1].goal;
}

void BalanceManager::SetProgressBar() {
  const LevelInfo& levels = InScene(LevelInfo::instance);
  const double stolen = services::StorageService::Prestige()->MoneyStolen();
  const std::size_t row = levels.LevelRow(services::StorageService::Prestige()->Level());
  const bool lastRow = row + 1 >= levels.upgrades.size();
  const LevelGoals& current = levels.upgrades[row];
  // The last row has no next goal: it shows its own goal and a full bar, and offers no level.
  const double nextGoal = lastRow ? current.goal : levels.upgrades[row + 1].goal;
  core::ShowNotation(LONGHAUL_WIRED(levelGoalText), nextGoal, "F1");
  core::ShowNotation(LONGHAUL_WIRED(levelCurrentValuesText), stolen, "F1");
  LONGHAUL_WIRED(levelNameText).text = current.name;
  double fill = lastRow ? 1.0 : (stolen - current.goal) / (nextGoal - current.goal);
  // Within the bar's range before it narrows to single precision; a fill that is not a number
  // stays one, and the bar shows it empty.
  if (fill > 1) fill = 1;
  if (fill < 0) fill = 0;
  LONGHAUL_WIRED(progressBar).SetFillAmount(static_cast<float>(fill));
  if (lastRow) LONGHAUL_WIRED(nextLevelButton).gameObject().SetActive(false);
  else if (NextGoalReached()) LONGHAUL_WIRED(nextLevelButton).gameObject().SetActive(true);
}

void BalanceManager::NextLevelButtonPress() {
  const LevelInfo& levels = InScene(LevelInfo::instance);
  const std::size_t row = levels.LevelRow(services::StorageService::Prestige()->Level());
  if (row + 1 >= levels.upgrades.size()) return;
  services::StorageService::Prestige()->SetLevel(static_cast<std::int32_t>(row + 1));
  UpdateUI();
  if (!NextGoalReached()) LONGHAUL_WIRED(nextLevelButton).gameObject().SetActive(false);
}

}  // namespace longhaul::clicker
