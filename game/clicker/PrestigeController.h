#pragma once

#include "engine/Component.h"

namespace longhaul::engine {
class Button;
class Text;
}  // namespace longhaul::engine

namespace longhaul::clicker {

// Shows every frame the tap multiplier a prestige would give now, and offers the prestige when
// that is at least the multiplier already won. The prestige itself goes through the confirm
// dialog, whose confirm button runs it.
class PrestigeController final : public engine::Component {
  LONGHAUL_COMPONENT(PrestigeController)
 public:
  static constexpr const char* kPreviewCaption = "Tap multiplier after the prestige: x";

  void Update() override;

  // The prestige button: asks the confirm dialog, with the multiplier the prestige gives.
  void AskPrestige();

  // The multiplier a prestige gives for a lifetime money total.
  static double PrestigeBonusFor(double moneyStolen);

  double prestigeBonus = 0;
  engine::Button* prestigeButton = nullptr;
  engine::Text* prestigeText = nullptr;
  engine::Text* globalValueText = nullptr;

 private:
  // The bonus is worked out every frame from a total that moves only with a tap or a sale.
  bool bonusKnown_ = false;
  double bonusFrom_ = 0;
};

}  // namespace longhaul::clicker
