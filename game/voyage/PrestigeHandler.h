#pragma once

#include "engine/Component.h"

namespace longhaul::engine {
class Button;
class Text;
}  // namespace longhaul::engine

namespace longhaul::voyage {

// The leap: shows the research bonus in force and the one a leap would give now, and offers
// the leap once this voyage has passed the distance of chapter 2.
class PrestigeHandler final : public engine::Component {
  LONGHAUL_COMPONENT(PrestigeHandler)
 public:
  // Km this voyage must exceed before a leap is offered.
  static constexpr double kLeapDistance = 54'000'000;
  // The button's caption is set every frame and compared with the one shown. Aligned, this long
  // one is compared a word at a time by WebAssembly's memcmp instead of byte by byte: that was a
  // few per cent of the browser's frame wherever the linker happened to place the text.
  alignas(4) static constexpr char kLockedText[] = "Complete Chapter 2 to unlock this.";
  static constexpr const char* kLeapText = "Do a Leap";

  void Update() override;

  // The leap button: checks the distance again, then asks before the leap, saying what is kept.
  void AskLeap();

  engine::Text* currentBonusText = nullptr;
  engine::Text* bonusAfterText = nullptr;
  engine::Text* buttonText = nullptr;
  engine::Button* buttonPrestige = nullptr;

 private:
  void UpdateUI();
  void CalculatePrestige();
  void ButtonRestraint();

  // Recomputed every frame; shown a frame late, since the labels are drawn first.
  double bonusAfter = 0;
};

}  // namespace longhaul::voyage
