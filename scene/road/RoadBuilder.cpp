#include "scene/road/RoadBuilder.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Button.h"
#include "engine/FeedbackPlayer.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "game/core/GameManager.h"
#include "game/roadtrip/ButtonsHandler.h"
#include "game/roadtrip/CarBalanceManager.h"
#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/DebugConsole.h"
#include "game/roadtrip/GarageManager.h"
#include "game/roadtrip/OfflineManager.h"
#include "game/roadtrip/RouteManager.h"
#include "scene/ContentReaders.h"
#include "scene/SceneContext.h"
#include "scene/Wiring.h"
#include "scene/Widgets.h"

namespace longhaul::scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Scene;
using engine::Vector3;

engine::Image& Bar(Scene& scene, GameObject& parent, std::string name, Vector3 position, Color color,
                   float startFill) {
  auto& bar = Picture(scene, parent, std::move(name), position, {-200, 200, -18, 18}, color);
  bar.SetFillAmount(startFill);
  return bar;
}

engine::RawImage& Strip(Scene& scene, GameObject& parent, std::string name, float yMin, float yMax,
                        Color color) {
  GameObject& object = Place(scene, parent, std::move(name), {960, (yMin + yMax) / 2, 0},
                             {-960, 960, -(yMax - yMin) / 2, (yMax - yMin) / 2});
  auto& image = object.AddComponent<engine::RawImage>();
  image.color = color;
  return image;
}



std::vector<roadtrip::RouteGoal> ReadGoals(const ContentNode& node) {
  std::vector<roadtrip::RouteGoal> goals;
  for (const ContentNode& row : node.Items())
    goals.push_back({row["order"].Int(), row["name"].NonEmptyString(), row["distance"].PositiveNumber()});
  if (goals.empty()) node.Fail("a list with at least one goal");
  return goals;
}

// The six rows of the garage: the upgrade button with its price, its level and the car value
// that it raises.
struct UpgradeRow {
  using GarageManager = roadtrip::GarageManager;
  const char* object;
  const char* caption;
  Named<GarageManager, engine::Button*> button;
  Named<GarageManager, engine::Text*> price;
  Named<GarageManager, engine::Text*> level;
  Named<GarageManager, engine::Text*> value;
  Named<GarageManager, void()> buy;
};

void BuildGarage(SceneContext& ctx, const ContentNode& road) {
  using roadtrip::GarageManager;
  Scene& scene = ctx.scene;
  GameObject& root = scene.CreateObject("Garage", &ctx.roadCanvas);
  auto& garage = root.AddComponent<GarageManager>();

  GameObject& toggleObject = Place(scene, root, "GarageToggle", {1800, 1000, 0}, Box(100, 45));
  toggleObject.AddComponent<engine::Text>().text = "Garage";
  auto& toggle = toggleObject.AddComponent<engine::Toggle>();
  LONGHAUL_WIRE(scene, garage, garageButton, toggle);
  LONGHAUL_BIND_TOGGLE(scene, toggle, garage, ShowGarage);

  engine::Text& notice = Label(scene, root, "StopNotice", {960, 900, 0}, Box(500, 50),
                               road["stopNotice"].NonEmptyString(), 44);
  notice.color = Color{1, 0.85f, 0.2f, 1};
  LONGHAUL_WIRE(scene, garage, stopNotifier, notice.gameObject());
  notice.gameObject().SetActive(false);

  // The panel slides in and out through these two; the front end plays them.
  LONGHAUL_WIRE(scene, garage, showGarage, Feedback(scene, root, "ShowGarage", "slide-in"));
  LONGHAUL_WIRE(scene, garage, hideGarage, Feedback(scene, root, "HideGarage", "slide-out"));

  GameObject& panel = Place(scene, root, "Panel", {1460, 560, 0}, Box(440, 400));
  panel.AddComponent<engine::Image>().color = Color{0.12f, 0.12f, 0.16f, 0.92f};

#define LONGHAUL_GARAGE_ROW(object, caption, button, price, level, value, buy)                          \
  UpgradeRow {                                                                                          \
    object, caption, LONGHAUL_NAMED(GarageManager, button), LONGHAUL_NAMED(GarageManager, price),      \
        LONGHAUL_NAMED(GarageManager, level), LONGHAUL_NAMED(GarageManager, value),                    \
        LONGHAUL_NAMED(GarageManager, buy)                                                              \
  }
  static const UpgradeRow rows[] = {
      LONGHAUL_GARAGE_ROW("MoneyPerKm", "Money per km", upgradeMoney, upgradeMoneyText, uMoneyLvl,
                          cashForDistanceText, UpgradeMoneyPerDistance),
      LONGHAUL_GARAGE_ROW("TopSpeed", "Top speed", upgradeMS, upgradeMSText, uSpeedLvl, MaxSpeedText, UpgradeMaxSpeed),
      LONGHAUL_GARAGE_ROW("Acceleration", "Acceleration", upgradeAcc, upgradeAccText, uAccLvl, AccelerationText,
                          UpgradeAcceleration),
      LONGHAUL_GARAGE_ROW("Brakes", "Brakes", upgradeBrakes, upgradeBrakesText, uBrakesLvl, BrakeText, UpgradeBrakes),
      LONGHAUL_GARAGE_ROW("FuelVolume", "Tank volume", upgradeFV, upgradeFVText, uFVLvl, FuelVText, UpgradeFuelVolume),
      LONGHAUL_GARAGE_ROW("FuelEconomy", "Fuel economy", upgradeFE, upgradeFEText, uFElvl, FuelEText,
                          UpgradeFuelEconomy),
  };
#undef LONGHAUL_GARAGE_ROW
  float y = 300;  // panel-local, top row first
  for (const UpgradeRow& row : rows) {
    GameObject& line = Place(scene, panel, row.object, {0, y, 0}, {-420, 420, -45, 45});
    Label(scene, line, "Name", {-300, 0, 0}, Box(110, 40), row.caption, 30);
    engine::Text& value = Label(scene, line, "Value", {-130, 0, 0}, Box(60, 40), "", 28);
    WireNamed(scene, garage, row.value, value);
    engine::Text& level = Label(scene, line, "Level", {20, 0, 0}, Box(80, 40), "lvl. 0", 28);
    WireNamed(scene, garage, row.level, level);
    engine::Button& buy = ButtonWithCaption(scene, line, "Buy", {280, 0, 0}, Box(130, 40), "Buy", 30);
    WireNamed(scene, garage, row.button, buy);
    BindClickNamed(scene, buy, garage, row.buy);
    engine::Text& price = Label(scene, buy.gameObject(), "Price", {0, -28, 0}, Box(120, 18), "", 24);
    WireNamed(scene, garage, row.price, price);
    y -= 100;
  }

  GameObject& pumpObject = Place(scene, panel, "GasPump", {-200, -330, 0}, Box(200, 45));
  pumpObject.AddComponent<engine::Text>().text = "Gas pump";
  auto& pump = pumpObject.AddComponent<engine::Toggle>();
  LONGHAUL_BIND_TOGGLE(scene, pump, garage, GasPumpTrigger);
  engine::Text& pumpPrice = Label(scene, pumpObject, "Price", {0, -30, 0}, Box(180, 18), "", 24);
  LONGHAUL_WIRE(scene, garage, GasPumpText, pumpPrice);
  engine::Image& indicator =
      Picture(scene, pumpObject, "PumpIndicator", {220, 0, 0}, Box(18, 18), Color{0.2f, 0.9f, 0.3f, 1});
  LONGHAUL_WIRE(scene, garage, pumpIndicator, indicator.gameObject());
  indicator.gameObject().SetActive(false);

  engine::Button& close = ButtonWithCaption(scene, panel, "CloseButton", {380, 360, 0}, Box(40, 30), "X");
  LONGHAUL_BIND_CLICK(scene, close, garage, GasHideGarage);

  engine::Button& offer = ButtonWithCaption(scene, panel, "AdButton", {220, -330, 0}, Box(190, 45), "Free $ + fuel");
  LONGHAUL_BIND_CLICK(scene, offer, garage, SetAdText);
  LONGHAUL_BIND_CLICK(scene, offer, garage, ShowAdPopup);

  GameObject& popup = Place(scene, root, "AdPopup", {960, 540, 0}, Box(420, 260));
  popup.AddComponent<engine::Image>().color = Color{0.1f, 0.1f, 0.25f, 0.96f};
  LONGHAUL_WIRE(scene, garage, ad_popup, popup);
  engine::Text& adText = Label(scene, popup, "AdText", {0, 60, 0}, Box(400, 160), "", 36);
  LONGHAUL_WIRE(scene, garage, adText, adText);
  // The ads builder makes this button play the rewarded advert whose completion pays GetRewards.
  ButtonWithCaption(scene, popup, "WatchButton", {-160, -200, 0}, Box(150, 40), "Watch");
  engine::Button& noThanks = ButtonWithCaption(scene, popup, "CloseButton", {160, -200, 0}, Box(150, 40), "No thanks");
  LONGHAUL_BIND_CLICK(scene, noThanks, garage, HideAdPopup);
  popup.SetActive(false);
}

struct CarParts {
  roadtrip::CarManager& car;
  GameObject& hud;  // the readouts' card, which the car's own readouts open
};

CarParts BuildCar(SceneContext& ctx, const ContentNode& road) {
  using roadtrip::CarManager;
  Scene& scene = ctx.scene;

  // Backdrop first, so it is drawn first.
  GameObject& backdrop = scene.CreateObject("Backdrop", &ctx.roadCanvas);
  engine::Image& stars = Picture(scene, backdrop, "StarBack", {960, 1200, 0}, Box(1400, 1400),
                                 Color{0.05f, 0.05f, 0.15f, 1});
  static constexpr std::array<std::pair<float, float>, 5> layerBands = {
      {{760, 1080}, {620, 900}, {520, 760}, {420, 620}, {340, 480}}};
  static constexpr std::array<Color, 5> layerColours = {{{0.35f, 0.45f, 0.7f, 1},
                                                          {0.3f, 0.4f, 0.55f, 1},
                                                          {0.25f, 0.45f, 0.35f, 1},
                                                          {0.3f, 0.55f, 0.3f, 1},
                                                          {0.4f, 0.6f, 0.3f, 1}}};
  std::array<engine::RawImage*, 5> layers{};
  for (int k = 0; k < 5; ++k)
    layers[static_cast<std::size_t>(k)] = &Strip(scene, backdrop, "Back" + std::to_string(k + 1),
                                                 layerBands[static_cast<std::size_t>(k)].first,
                                                 layerBands[static_cast<std::size_t>(k)].second,
                                                 layerColours[static_cast<std::size_t>(k)]);
  GameObject& roadStrips = scene.CreateObject("RoadStrips", &ctx.roadCanvas);
  engine::RawImage& strip = Strip(scene, roadStrips, "Road", 160, 340, Color{0.25f, 0.25f, 0.27f, 1});
  engine::RawImage& strip1 = Strip(scene, roadStrips, "Road1", 230, 250, Color{0.95f, 0.95f, 0.85f, 1});

  GameObject& carObject = Place(scene, ctx.roadCanvas, "Car", {700, 330, 0}, {-220, 220, -50, 110});
  ctx.roadLayers = {&backdrop, &roadStrips, &carObject};
  carObject.AddComponent<engine::Image>().color = Color{0.85f, 0.2f, 0.15f, 1};
  auto& car = carObject.AddComponent<CarManager>();

  GameObject& wheel1 = Place(scene, carObject, "Wheel1", {-130, -45, 0}, Box(45, 45));
  wheel1.AddComponent<engine::Image>().color = Color{0.1f, 0.1f, 0.1f, 1};
  GameObject& wheel2 = Place(scene, carObject, "Wheel2", {130, -45, 0}, Box(45, 45));
  wheel2.AddComponent<engine::Image>().color = Color{0.1f, 0.1f, 0.1f, 1};
  LONGHAUL_WIRE(scene, car, wheel1, wheel1);
  LONGHAUL_WIRE(scene, car, wheel2, wheel2);
  engine::Image& stopLight = Picture(scene, carObject, "StopLight", {-212, 40, 0}, Box(10, 14), Color{1, 0, 0, 1});
  LONGHAUL_WIRE(scene, car, stopLight, stopLight.gameObject());
  stopLight.gameObject().SetActive(false);

  GameObject& feedback = scene.CreateObject("Feedback", &carObject);
  LONGHAUL_WIRE(scene, car, carIdle, Feedback(scene, feedback, "CarIdle", "engine-hum"));
  LONGHAUL_WIRE(scene, car, gasDown, Feedback(scene, feedback, "GasDown", "pedal-press"));
  LONGHAUL_WIRE(scene, car, brakeDown, Feedback(scene, feedback, "BrakeDown", "pedal-press"));
  LONGHAUL_WIRE(scene, car, gasUp, Feedback(scene, feedback, "GasUp", "pedal-release"));
  LONGHAUL_WIRE(scene, car, brakeUp, Feedback(scene, feedback, "BrakeUp", "pedal-release"));
  static constexpr std::array<std::pair<const char*, const char*>, 4> movements = {
      {{"GasPressMovement", "body-tilt-back"},
       {"BrakePressMovement", "body-tilt-forward"},
       {"GasReleaseMovement", "body-settle"},
       {"BrakeReleaseMovement", "body-settle"}}};
  for (std::size_t i = 0; i < movements.size(); ++i) {
    engine::FeedbackPlayer& player = Feedback(scene, feedback, movements[i].first, movements[i].second);
    LONGHAUL_WIRE_ITEM(scene, car, carMovements, player);
  }

  LONGHAUL_WIRE(scene, car, starBack, stars.gameObject());
  LONGHAUL_WIRE(scene, car, road, strip);
  LONGHAUL_WIRE(scene, car, road1, strip1);
  LONGHAUL_WIRE(scene, car, back1, *layers[0]);
  LONGHAUL_WIRE(scene, car, back2, *layers[1]);
  LONGHAUL_WIRE(scene, car, back3, *layers[2]);
  LONGHAUL_WIRE(scene, car, back4, *layers[3]);
  LONGHAUL_WIRE(scene, car, back5, *layers[4]);

  car.fuelPerM = ReadPositiveFloat(road["fuelPerM"]);
  car.rotationSpeedAdjust = road["rotationSpeedAdjust"].Float();
  car.wheelRotationParameter = ReadAxes(road["wheelRotationParameter"]);
  car.roadSpeedAdjust = road["roadSpeedAdjust"].Float();
  const ContentNode scroll = road["backgroundScroll"];
  if (scroll.size() != 5) scroll.Fail("a list of five scroll factors, farthest layer first");
  car.backspeedadjust1 = scroll.at(0).Float();
  car.backspeedadjust2 = scroll.at(1).Float();
  car.backspeedadjust3 = scroll.at(2).Float();
  car.backspeedadjust4 = scroll.at(3).Float();
  car.backspeedadjust5 = scroll.at(4).Float();
  car.starRotateSpeed = road["starRotateSpeed"].Float();
  car.starRotationParameter = ReadAxes(road["starRotationParameter"]);

  GameObject& hud = scene.CreateObject("Hud", &ctx.roadCanvas);
  LONGHAUL_WIRE(scene, car, speedText, Label(scene, hud, "SpeedText", {960, 1010, 0}, Box(120, 50), "0", 64));
  Label(scene, hud, "SpeedUnit", {1090, 1000, 0}, Box(60, 30), "km/h", 30);
  LONGHAUL_WIRE(scene, car, gasBar, Bar(scene, hud, "SpeedBar", {960, 950, 0}, Color{0.3f, 0.7f, 1, 1}, 0));
  LONGHAUL_WIRE(scene, car, fuelBar, Bar(scene, hud, "FuelBar", {260, 950, 0}, Color{1, 0.7f, 0.1f, 1}, 1));
  LONGHAUL_WIRE(scene, car, mileBalanceBar, Bar(scene, hud, "KilometreBar", {260, 890, 0}, Color{0.3f, 0.9f, 0.4f, 1}, 0));

  GameObject& pedals = scene.CreateObject("Pedals", &ctx.roadCanvas);
  GameObject& gas = Place(scene, pedals, "GasPedal", {1760, 130, 0}, Box(110, 110));
  gas.AddComponent<engine::Image>().color = Color{0.2f, 0.75f, 0.3f, 1};
  gas.AddComponent<roadtrip::ButtonsHandler>().id = roadtrip::ButtonsHandler::kGas;
  GameObject& brake = Place(scene, pedals, "BrakePedal", {160, 130, 0}, Box(110, 110));
  brake.AddComponent<engine::Image>().color = Color{0.8f, 0.25f, 0.2f, 1};
  brake.AddComponent<roadtrip::ButtonsHandler>().id = roadtrip::ButtonsHandler::kBrake;
  return {car, hud};
}

void BuildReadouts(SceneContext& ctx, GameObject& hud, const ContentNode& road) {
  Scene& scene = ctx.scene;
  auto& balance = hud.AddComponent<roadtrip::CarBalanceManager>();
  LONGHAUL_WIRE(scene, balance, distanceText, Label(scene, hud, "DistanceText", {1500, 1030, 0}, Box(160, 30), "0.0<size=70%>KM</size>"));
  LONGHAUL_WIRE(scene, balance, moneyText, Label(scene, hud, "MoneyText", {260, 1030, 0}, Box(200, 36), "$0", 52));
  LONGHAUL_WIRE(scene, balance, fuelText, Label(scene, hud, "FuelText", {520, 950, 0}, Box(80, 24), "10.0 L", 30));
  LONGHAUL_WIRE(scene, balance, distanceGoalText, Label(scene, hud, "GoalProgressText", {1500, 890, 0}, Box(160, 24), "0.00", 28));
  LONGHAUL_WIRE(scene, balance, timeText, Label(scene, hud, "TimeText", {1500, 850, 0}, Box(200, 24),
                                      roadtrip::CarBalanceManager::kNoTimeText, 28));

  GameObject& routeObject = scene.CreateObject("Route", &ctx.roadCanvas);
  auto& route = routeObject.AddComponent<roadtrip::RouteManager>();
  route.Goals = ReadGoals(road["goals"]);
  LONGHAUL_WIRE(scene, route, GoalNameText, Label(scene, routeObject, "GoalNameText", {1500, 990, 0}, Box(260, 30), route.Goals.front().name));
  LONGHAUL_WIRE(scene, route, GoalDistanceText, Label(scene, routeObject, "GoalDistanceText", {1500, 950, 0}, Box(160, 24), "", 32));
}

roadtrip::OfflineManager& BuildOffline(SceneContext& ctx) {
  GameObject& root = ctx.scene.CreateObject("Offline", &ctx.roadCanvas);
  return root.AddComponent<roadtrip::OfflineManager>();
}

// Built last on the canvas so it is drawn above the road.
void BuildOfflineWindow(SceneContext& ctx, roadtrip::OfflineManager& offline) {
  Scene& scene = ctx.scene;
  GameObject& window = Place(scene, ctx.roadCanvas, "OfflineWindow", {960, 540, 0}, Box(400, 280));
  window.AddComponent<engine::Image>().color = Color{0.1f, 0.12f, 0.2f, 0.96f};
  LONGHAUL_WIRE(scene, offline, offlineMenu, window);
  LONGHAUL_WIRE(scene, offline, offlineText, Label(scene, window, "OfflineText", {0, 40, 0}, Box(380, 200), "", 40));
  engine::Button& close = ButtonWithCaption(scene, window, "CloseButton", {0, -220, 0}, Box(120, 40), "OK");
  LONGHAUL_BIND_CLICK(scene, close, offline, HideOfflineMenu);
  window.SetActive(false);
}

void BuildDebugPanel(SceneContext& ctx, roadtrip::CarManager& car) {
  Scene& scene = ctx.scene;
  GameObject& panel = Place(scene, ctx.overlay, "DebugPanel", {200, 540, 0}, Box(180, 220));
  panel.AddComponent<engine::Image>().color = Color{0, 0, 0, 0.8f};
  auto& debug = panel.AddComponent<roadtrip::DebugConsole>();
  LONGHAUL_WIRE(scene, debug, goalDistance, Label(scene, panel, "GoalDistance", {0, 180, 0}, Box(170, 24), "0", 28));
  LONGHAUL_WIRE(scene, debug, speed, Label(scene, panel, "Speed", {0, 140, 0}, Box(170, 24), "0", 28));
  engine::Button& fuel = ButtonWithCaption(scene, panel, "AddFuel", {0, 60, 0}, Box(160, 32), "+5 L", 28);
  LONGHAUL_BIND_CLICK(scene, fuel, car, AddFuel);
  engine::Button& push = ButtonWithCaption(scene, panel, "Push", {0, -10, 0}, Box(160, 32), "+1 m/s", 28);
  LONGHAUL_BIND_CLICK(scene, push, car, GasAppliedContiniuos);
  if (GameObject* managerObject = ctx.systemRoot.FindChild("GameManager"))
    if (auto* manager = managerObject->GetComponent<core::GameManager>()) {
      engine::Button& cheat = ButtonWithCaption(scene, panel, "CheatMoney", {0, -80, 0}, Box(160, 32), "+$1000", 28);
      LONGHAUL_BIND_CLICK(scene, cheat, *manager, AddCheatMoney);
    }
  panel.SetActive(false);

  // The front end flips this with a key; the console with a toggle command.
  auto& show = scene.CreateObject("DebugSwitch", &ctx.overlay).AddComponent<engine::Toggle>();
  show.onValueChanged.AddListener([&panel](bool on) { panel.SetActive(on); });
}

}  // namespace

void BuildRoadCanvas(SceneContext& ctx) {
  const ContentNode road = ctx.content.root()["road"];
  ctx.roadCanvas.rect = Rect{0, 1920, 0, 1080};
  // The offline pass settles the goals of the absence before the route names its goal, so its
  // object comes first: the start round runs in scene order.
  roadtrip::OfflineManager& offline = BuildOffline(ctx);
  const CarParts parts = BuildCar(ctx, road);
  roadtrip::CarManager& car = parts.car;
  BuildReadouts(ctx, parts.hud, road);
  BuildGarage(ctx, road);
  BuildOfflineWindow(ctx, offline);
  BuildDebugPanel(ctx, car);
}

}  // namespace longhaul::scene
