#include "scene/hints/HintsBuilder.h"

#include <stdexcept>
#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Palette.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/VisualKeys.h"
#include "game/core/FirstHint.h"
#include "game/voyage/UIHandler.h"
#include "scene/SceneContext.h"
#include "scene/Widgets.h"
#include "scene/Wiring.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

namespace {

using engine::GameObject;
using engine::Scene;

struct HintPlan {
  const char* name;
  int hint;
  int after;
  engine::Vector3 at;  // the plate's centre on its canvas
  float halfWidth, halfHeight;
  std::string_view visual;  // which way it points
  const char* text;
  bool dismissible;  // an explanation, which a tap puts away
};

core::FirstHint& Hint(SceneContext& ctx, GameObject& canvas, const HintPlan& plan) {
  Scene& scene = ctx.scene;
  GameObject* hints = canvas.FindChild("Hints");
  if (!hints) hints = &scene.CreateObject("Hints", &canvas);
  GameObject& holder = scene.CreateObject(plan.name, hints);
  auto& hint = holder.AddComponent<core::FirstHint>();
  hint.hint = plan.hint;
  hint.after = plan.after;
  GameObject& plate = Place(scene, holder, "Plate", plan.at, Box(plan.halfWidth, plan.halfHeight));
  plate.visual = plan.visual;
  engine::Text& text = plate.AddComponent<engine::Text>();
  text.text = plan.text;
  text.fontSize = 30;
  text.color = engine::palette::kWhite.color();
  if (plan.dismissible) {
    auto& button = plate.AddComponent<engine::Button>();
    LONGHAUL_BIND_CLICK(scene, button, hint, Dismiss);
  }
  LONGHAUL_WIRE(scene, hint, plate, plate);
  plate.SetActive(false);  // until the hint's first frame decides
  return hint;
}

template <class T>
T& Find(GameObject& root, const char* what) {
  for (const auto& child : root.children())
    if (auto* c = child->GetComponent<T>()) return *c;
  throw std::logic_error(std::string("the first-time hints need the ") + what + " on " + root.Path());
}

}  // namespace

void BuildHints(SceneContext& ctx) {
  using core::FirstHint;
  // Above the GAS pedal, which it points at; on screen until the first kilometre, but for the
  // garage's panel, which opens over it.
  FirstHint& drive = Hint(ctx, ctx.roadCanvas,
                          {"DriveHint", FirstHint::kDrive, 0, {1700, 300, 0}, 200, 42, visual::kHint,
                           "Hold GAS to drive: every kilometre pays", false});
  if (GameObject* garage = ctx.roadCanvas.FindChild("Garage"))
    if (GameObject* toggle = garage->FindChild("GarageToggle")) drive.hiddenWhileOn = toggle->GetComponent<engine::Toggle>();

  // The ship, one hint at a time: the thrust, what source is, what research buys.
  GameObject* sliderObject = ctx.voyageCanvas.FindChild("ThrustSlider");
  auto* slider = sliderObject ? sliderObject->GetComponent<engine::Slider>() : nullptr;
  if (!slider) throw std::logic_error("the first-time hints need " + ctx.voyageCanvas.Path() + "/ThrustSlider");
  FirstHint& thrust = Hint(ctx, ctx.voyageCanvas,
                           {"ThrustHint", FirstHint::kThrust, 0, {1080, 190, 0}, 290, 32, visual::kHint,
                            "Drag the thrust: speed or research", false});
  thrust.thrustSlider = slider;
  Hint(ctx, ctx.voyageCanvas,
       {"SourceHint", FirstHint::kSource, FirstHint::kThrust, {1110, 770, 0}, 250, 62, visual::kHintRight,
        "Source is gathered as you fly;\nthe converter turns it into fuel.\n<size=80%>Tap to close</size>", true});
  FirstHint& research = Hint(ctx, ctx.voyageCanvas,
                             {"ResearchHint", FirstHint::kResearch, FirstHint::kThrust | FirstHint::kSource,
                              {1110, 215, 0}, 250, 48, visual::kHintRight,
                              "Research points buy upgrades\nin the Research Lab", true});
  research.labMenu = Find<voyage::UIHandler>(ctx.voyageCanvas, "UIHandler").RLMenu;
  // Above Boost while a finished mission waits for it: the grey circle and "100.0%" beside it do
  // not say that the reward is to be claimed.
  GameObject* mission = ctx.voyageCanvas.FindChild("Mission");
  GameObject* boostObject = mission ? mission->FindChild("ThrustButton") : nullptr;
  auto* boost = boostObject ? boostObject->GetComponent<engine::Button>() : nullptr;
  if (!boost) throw std::logic_error("the first-time hints need " + ctx.voyageCanvas.Path() + "/Mission/ThrustButton");
  Hint(ctx, ctx.voyageCanvas,
       {"BoostHint", FirstHint::kBoost, 0, {555, 400, 0}, 125, 44, visual::kHint, "Boost claims\nthe reward", false})
      .whileLive = boost;

  // The clicker: the tap, then the first level bought.
  Hint(ctx, ctx.clickerCanvas,
       {"TapHint", FirstHint::kTap, 0, {960, 850, 0}, 220, 36, visual::kHint, "Tap Steal to earn money", false});
  // Only while Buy can be pressed: from the first tap the price is far above the balance, and a
  // hint on a greyed button asks for what cannot be done yet.
  GameObject* buyCard = ctx.clickerCanvas.FindChild("BuyCard");
  GameObject* buyObject = buyCard ? buyCard->FindChild("BuyButton") : nullptr;
  auto* buy = buyObject ? buyObject->GetComponent<engine::Button>() : nullptr;
  if (!buy) throw std::logic_error("the first-time hints need " + ctx.clickerCanvas.Path() + "/BuyCard/BuyButton");
  Hint(ctx, ctx.clickerCanvas,
       {"BuyHint", FirstHint::kBuy, FirstHint::kTap, {1218, 505, 0}, 112, 34, visual::kHintRight, "Buy a level",
        false})
      .whileLive = buy;
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
