#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace longhaul::engine {
class Image;
class Text;
}  // namespace longhaul::engine

namespace longhaul::voyage {

// The chapters of the voyage: names the current one, shows its target distance and a bar, and
// moves on, one chapter a frame, once the voyage's distance reaches the target. The last
// chapter is the last: the voyage can outgrow it, and its bar then stays full.
class GoalHandler final : public engine::Component {
  LONGHAUL_COMPONENT(GoalHandler)
 public:
  struct Goals {
    std::string name;
    std::string description;
    double distance = 0;  // km from the start of the voyage
  };

  void Start() override;
  void Update() override;

  // The row for a chapter index, kept within the table. Throws std::logic_error when the
  // table is empty.
  const Goals& Row(long long index) const;

  engine::Text* missionName = nullptr;
  engine::Text* missionDesc = nullptr;
  engine::Text* distanceText = nullptr;
  engine::Image* progressBar = nullptr;
  // Filled by the scene; the code never changes it.
  std::vector<Goals> goalsList;

 private:
  void UpdateUI();
  void CheckBigGoalIndex();
  void BigGoalBar();
  int LastIndex() const;
};

}  // namespace longhaul::voyage
