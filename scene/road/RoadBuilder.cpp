#include "scene/road/RoadBuilder.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/FeedbackPlayer.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/RawImage.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/VisualKeys.h"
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

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

namespace {

namespace palette = engine::palette;

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Scene;
using engine::Vector3;

// Half sizes go in, as for Box, so a bar of 300 by 7 is 600 units wide and 14 high. The starting
// fill is what shows until a component sets another: the speed bar begins at 0, the fuel bar at 1.
engine::Image& Bar(Scene& scene, GameObject& parent, std::string name, Vector3 position, float halfWidth,
                   float halfHeight, Color color, float startFill) {
  auto& bar = Picture(scene, parent, std::move(name), position, Box(halfWidth, halfHeight), color);
  bar.SetFillAmount(startFill);
  bar.gameObject().visual = visual::kBar;
  return bar;
}

// A readout label on the card, aligned to one side of its box.
engine::Text& Readout(Scene& scene, GameObject& parent, std::string name, Vector3 position, float halfWidth,
                      float halfHeight, std::string text, int fontSize, engine::TextAlignment alignment) {
  engine::Text& label = Label(scene, parent, std::move(name), position, Box(halfWidth, halfHeight), std::move(text), fontSize);
  label.alignment = alignment;
  return label;
}

// A small picture beside a readout, drawn by the window from its visual key.
void Icon(Scene& scene, GameObject& parent, std::string name, Vector3 position, std::string_view look) {
  // Box takes half sizes, so each icon is 40 by 40 units. No image component is added: the look
  // key alone says what is drawn.
  Place(scene, parent, std::move(name), position, Box(20, 20)).visual = look;
}


// Lays a band across the whole canvas width from yMin to yMax. The object sits at the band's
// centre and its rectangle is relative to that: the road's 160 to 340 gives a centre of 250 and a
// vertical extent of -90 to 90. The parent has to stand at the canvas origin for the two heights
// to be canvas heights.
engine::RawImage& Strip(Scene& scene, GameObject& parent, std::string name, float yMin, float yMax,
                        Color color) {
  const float halfWidth = engine::kCanvasWidth / 2;
  GameObject& object = Place(scene, parent, std::move(name), {halfWidth, (yMin + yMax) / 2, 0},
                             {-halfWidth, halfWidth, -(yMax - yMin) / 2, (yMax - yMin) / 2});
  auto& image = object.AddComponent<engine::RawImage>();
  image.color = color;
  return image;
}



// Goals stay in the order of the content list; the order number is stored with each goal but not
// used for sorting here.
std::vector<roadtrip::RouteGoal> ReadGoals(const ContentNode& node) {
  std::vector<roadtrip::RouteGoal> goals;
  for (const ContentNode& row : node.Items())
    goals.push_back({row["order"].Int(), row["name"].NonEmptyString(), row["distance"].PositiveNumber()});
  // BuildReadouts takes the first goal's name for its label, so an empty list has to be turned
  // down before it gets there.
  if (goals.empty()) node.Fail("a list with at least one goal");
  return goals;
}

// The six rows of the garage: the upgrade (its caption, button, price and level, from the
// garage's own table) and the car value that it raises.
struct UpgradeRow {
  using GarageManager = roadtrip::GarageManager;
  const char* object;
  Named<GarageManager, engine::Text*> value;
  Named<GarageManager, void()> buy;
};

// The six upgrade rows, top row first, each wired to its upgrade.
void BuildUpgradeRows(Scene& scene, GameObject& panel, roadtrip::GarageManager& garage) {
  using roadtrip::GarageManager;
#define LONGHAUL_GARAGE_ROW(object, value, buy) \
  UpgradeRow { object, LONGHAUL_NAMED(GarageManager, value), LONGHAUL_NAMED(GarageManager, buy) }
  // In the order of GarageManager::kUpgrades.
  static const UpgradeRow rows[] = {
      LONGHAUL_GARAGE_ROW("MoneyPerKm", cashForDistanceText, UpgradeMoneyPerDistance),
      LONGHAUL_GARAGE_ROW("TopSpeed", MaxSpeedText, UpgradeMaxSpeed),
      LONGHAUL_GARAGE_ROW("Acceleration", AccelerationText, UpgradeAcceleration),
      LONGHAUL_GARAGE_ROW("Brakes", BrakeText, UpgradeBrakes),
      LONGHAUL_GARAGE_ROW("FuelVolume", FuelVText, UpgradeFuelVolume),
      LONGHAUL_GARAGE_ROW("FuelEconomy", FuelEText, UpgradeFuelEconomy),
  };
#undef LONGHAUL_GARAGE_ROW
  static_assert(std::size(rows) == std::size(GarageManager::kUpgrades));
  float y = 205;  // panel-local, top row first
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const UpgradeRow& row = rows[i];
    const GarageManager::Upgrade& upgrade = GarageManager::kUpgrades[i];
    GameObject& line = Place(scene, panel, row.object, {0, y, 0}, {-425, 425, -35, 35});
    line.AddComponent<engine::Image>().color = palette::kRowFill.color();
    Readout(scene, line, "Name", {-295, 0, 0}, 115, 24, upgrade.caption, 30, engine::TextAlignment::Left);
    engine::Text& value = Label(scene, line, "Value", {-100, 0, 0}, Box(90, 32), "", 26);
    value.gameObject().visual = visual::kOneLine;  // "72.0 km/h" reads on one line
    WireNamed(scene, garage, row.value, value);
    engine::Text& level = Label(scene, line, "Level", {60, 0, 0}, Box(50, 20), "lvl. 0", 26);
    level.color = palette::kInkGrey.color();
    WireNamed(scene, garage, Named<GarageManager, engine::Text*>{upgrade.levelText.member, upgrade.levelText.name}, level);
    engine::Button& buy = ButtonWithCaption(scene, line, "Buy", {290, 0, 0}, Box(125, 28), "", 30);
    buy.gameObject().visual = visual::kButtonGo;
    WireNamed(scene, garage, Named<GarageManager, engine::Button*>{upgrade.button.member, upgrade.button.name}, buy);
    BindClickNamed(scene, buy, garage, row.buy);
    // The price is the buy button's caption.
    engine::Text& price = Label(scene, buy.gameObject(), "Price", {0, 0, 0}, Box(110, 22), "", 30);
    WireNamed(scene, garage, Named<GarageManager, engine::Text*>{upgrade.priceText.member, upgrade.priceText.name}, price);
    y -= 78;
  }
}

// Along the panel's foot: the gas pump with its price, the close button and the advert offer.
void BuildPumpAndOffer(Scene& scene, GameObject& panel, roadtrip::GarageManager& garage) {
  GameObject& pumpObject = Place(scene, panel, "GasPump", {-285, -282, 0}, Box(140, 34));
  engine::Text& pumpCaption = pumpObject.AddComponent<engine::Text>();
  pumpCaption.text = "Gas pump";
  pumpCaption.fontSize = 30;  // beside its switch, on one line
  auto& pump = pumpObject.AddComponent<engine::Toggle>();
  LONGHAUL_BIND_TOGGLE(scene, pump, garage, GasPumpTrigger);
  LONGHAUL_WIRE(scene, garage, gasPumpButton, pump);
  engine::Text& pumpPrice = Readout(scene, pumpObject, "Price", {225, 0, 0}, 80, 20, "", 26, engine::TextAlignment::Left);
  LONGHAUL_WIRE(scene, garage, GasPumpText, pumpPrice);
  // In the switch's top right corner, above its caption's last letters rather than on them.
  engine::Image& indicator =
      Picture(scene, pumpObject, "PumpIndicator", {124, 21, 0}, Box(6, 6), palette::kWhite.color());
  LONGHAUL_WIRE(scene, garage, pumpIndicator, indicator.gameObject());
  indicator.gameObject().SetActive(false);

  engine::Button& close = ButtonWithCaption(scene, panel, "CloseButton", {395, 290, 0}, Box(32, 32), "X");
  close.gameObject().visual = visual::kCloseButton;
  LONGHAUL_BIND_CLICK(scene, close, garage, GasHideGarage);

  engine::Button& offer = ButtonWithCaption(scene, panel, "AdButton", {255, -282, 0}, Box(170, 34), "Free $ + fuel", 30);
  offer.gameObject().visual = visual::kButtonMoney;
  LONGHAUL_BIND_CLICK(scene, offer, garage, SetAdText);
  LONGHAUL_BIND_CLICK(scene, offer, garage, ShowAdPopup);
}

// The advert popup over the road, closed until the offer opens it.
void BuildAdPopup(Scene& scene, GameObject& root, roadtrip::GarageManager& garage) {
  GameObject& popup = Place(scene, root, "AdPopup", CanvasCentre(), Box(460, 280));
  popup.visual = visual::kDialog;
  popup.AddComponent<engine::Image>().color = palette::kPanelDark.color();
  LONGHAUL_WIRE(scene, garage, ad_popup, popup);
  engine::Text& adText = Label(scene, popup, "AdText", {0, 55, 0}, Box(420, 170), "", 36);
  LONGHAUL_WIRE(scene, garage, adText, adText);
  // The ads builder makes this button play the rewarded advert whose completion pays GetRewards.
  // Worded as the ship's watch button, so both offers read alike.
  ButtonWithCaption(scene, popup, "WatchButton", {-170, -200, 0}, Box(150, 44), "WATCH").gameObject().visual =
      visual::kButtonMoney;
  engine::Button& noThanks = ButtonWithCaption(scene, popup, "CloseButton", {170, -200, 0}, Box(150, 44), "No thanks");
  noThanks.gameObject().visual = visual::kCloseButton;
  LONGHAUL_BIND_CLICK(scene, noThanks, garage, HideAdPopup);
  popup.SetActive(false);
}

void BuildGarage(SceneContext& ctx, const ContentNode& road) {
  using roadtrip::GarageManager;
  Scene& scene = ctx.scene;
  GameObject& root = scene.CreateObject("Garage", &ctx.roadCanvas);
  // Made before any widget, because everything below is wired into it. It sits on the root, so
  // hiding the panel, the notice or the popup leaves the manager itself active.
  auto& garage = root.AddComponent<GarageManager>();

  GameObject& toggleObject = Place(scene, root, "GarageToggle", {1480, 130, 0}, Box(130, 46));
  toggleObject.visual = visual::kGarageToggle;
  toggleObject.AddComponent<engine::Text>().text = "Garage";
  auto& toggle = toggleObject.AddComponent<engine::Toggle>();
  // The garage keeps the toggle as a field as well as listening to it, so it can read or set the
  // switch from its own side.
  LONGHAUL_WIRE(scene, garage, garageButton, toggle);
  LONGHAUL_BIND_TOGGLE(scene, toggle, garage, ShowGarage);

  // In the window's one place for notices, bottom centre, clear of the readout and the pedals.
  engine::Text& notice = Label(scene, root, "StopNotice", {960, 40, 0}, Box(500, 40),
                               road["stopNotice"].NonEmptyString(), 40);
  notice.gameObject().visual = visual::kNotice;
  notice.color = palette::kNotice.color();
  // Wired as an object, for showing and hiding; the words themselves are taken from the content
  // once, above.
  LONGHAUL_WIRE(scene, garage, stopNotifier, notice.gameObject());
  notice.gameObject().SetActive(false);

  // The panel slides in and out through these two; the front end plays them.
  LONGHAUL_WIRE(scene, garage, showGarage, Feedback(scene, root, "ShowGarage", effect::kSlideIn));
  LONGHAUL_WIRE(scene, garage, hideGarage, Feedback(scene, root, "HideGarage", effect::kSlideOut));

  // Covers x 1000 to 1900 and y 270 to 960. The garage toggle ends at y 176 and the gas pedal at
  // 240, so both stay in reach while the panel is open.
  GameObject& panel = Place(scene, root, "Panel", {1450, 615, 0}, Box(450, 345));
  panel.visual = visual::kPanel;
  panel.AddComponent<engine::Image>().color = palette::kPanelLight.color();
  // Both fields are null pointers in waiting until the two wiring lines above have filled them,
  // and the panel exists only from here on, so the targets can be set neither earlier nor before
  // that wiring.
  garage.showGarage->target = &panel;
  garage.hideGarage->target = &panel;
  Readout(scene, panel, "Title", {-230, 290, 0}, 190, 32, "Garage", 52, engine::TextAlignment::Left);

  // Rows and foot belong to the panel and move with it. The popup goes on the root and comes last,
  // so it is drawn over the panel.
  BuildUpgradeRows(scene, panel, garage);
  BuildPumpAndOffer(scene, panel, garage);
  BuildAdPopup(scene, root, garage);
}

// What the later steps need from BuildCar: the readouts go on with the card's object and the debug
// panel binds to the car. It holds references only, so the scene's objects have to outlive it.
struct CarParts {
  roadtrip::CarManager& car;
  GameObject& hud;  // the readouts' card, which the car's own readouts open
};

// The scrolling backdrop behind the car, farthest first, so it is drawn first: the turning sun
// and its rays, five parallax strips, and the road with its lane marks.
struct Backdrop {
  GameObject& root;
  // Kept apart from the root so that the road and the scenery can be handled as two layers.
  GameObject& roadStrips;
  engine::Image& sky;
  // Pointers, since an array cannot hold references. BuildBackdrop fills all five before
  // returning; index 0 is the farthest strip.
  std::array<engine::RawImage*, 5> layers;
  engine::RawImage& road;
  engine::RawImage& laneMarks;
};

Backdrop BuildBackdrop(SceneContext& ctx) {
  Scene& scene = ctx.scene;
  GameObject& root = scene.CreateObject("Backdrop", &ctx.roadCanvas);
  // The half side of 1400 around x 1320 carries the picture to -80, past the canvas's left edge at
  // 0.
  engine::Image& sky = Picture(scene, root, "StarBack", {1320, 930, 0}, Box(1400, 1400), palette::kSun.color());
  sky.gameObject().visual = visual::kSky;
  struct Layer {
    std::string_view look;
    float yMin, yMax;
    engine::Swatch colour;
  };
  // Neighbouring strips overlap so that no gap shows between them, and each nearer one covers the
  // foot of the one behind: the hills reach up to 900 while the mountains start at 760. The verge
  // starts at 340, exactly where the road ends.
  static constexpr std::array<Layer, 5> kLayers = {{{visual::kMountains, 760, 1080, palette::kLayerMountains},
                                                    {visual::kHillsFar, 620, 900, palette::kLayerHills},
                                                    {visual::kTown, 520, 760, palette::kLayerTown},
                                                    {visual::kTrees, 420, 620, palette::kLayerTrees},
                                                    {visual::kVerge, 340, 480, palette::kLayerVerge}}};
  std::array<engine::RawImage*, 5> layers{};
  for (std::size_t k = 0; k < kLayers.size(); ++k) {
    // Index 0 becomes Back1, and so on to Back5, matching the numbers of the car's back fields.
    layers[k] = &Strip(scene, root, "Back" + std::to_string(k + 1), kLayers[k].yMin, kLayers[k].yMax,
                       kLayers[k].colour.color());
    layers[k]->gameObject().visual = kLayers[k].look;
  }
  GameObject& roadStrips = scene.CreateObject("RoadStrips", &ctx.roadCanvas);
  engine::RawImage& road = Strip(scene, roadStrips, "Road", 160, 340, palette::kRoadStrip.color());
  engine::RawImage& laneMarks = Strip(scene, roadStrips, "Road1", 230, 250, palette::kLaneStrip.color());
  road.gameObject().visual = visual::kRoad;
  laneMarks.gameObject().visual = visual::kLaneMarks;
  // Filled by position. The two objects share a type, and so do the road and the lane marks, so a
  // swapped pair would compile and misplace the layers.
  return {root, roadStrips, sky, layers, road, laneMarks};
}

// The car's body, wheels and brake light, and the feedback its pedals play.
roadtrip::CarManager& BuildCarBody(SceneContext& ctx, const Backdrop& backdrop) {
  Scene& scene = ctx.scene;
  GameObject& carObject = Place(scene, ctx.roadCanvas, "Car", {700, 330, 0}, {-220, 220, -50, 110});
  // Recorded from back to front, and only now because the car's object has to exist first. The
  // context keeps plain pointers to the three.
  ctx.roadLayers = {&backdrop.root, &backdrop.roadStrips, &carObject};
  carObject.visual = visual::kCar;
  carObject.AddComponent<engine::Image>().color = palette::kStop.color();
  auto& car = carObject.AddComponent<roadtrip::CarManager>();

  // Centred 45 below the car's origin with a half size of 45, the wheels touch down at 330 - 90 =
  // 240 on the canvas, in the middle of the lane marks, which run from 230 to 250.
  GameObject& wheel1 = Place(scene, carObject, "Wheel1", {-130, -45, 0}, Box(45, 45));
  wheel1.visual = visual::kWheel;
  wheel1.AddComponent<engine::Image>().color = palette::kTyre.color();
  GameObject& wheel2 = Place(scene, carObject, "Wheel2", {130, -45, 0}, Box(45, 45));
  wheel2.visual = visual::kWheel;
  wheel2.AddComponent<engine::Image>().color = palette::kTyre.color();
  LONGHAUL_WIRE(scene, car, wheel1, wheel1);
  LONGHAUL_WIRE(scene, car, wheel2, wheel2);
  // At the rear: the light covers -222 to -202, and the body's box begins at -220.
  engine::Image& stopLight = Picture(scene, carObject, "StopLight", {-212, 40, 0}, Box(10, 14), palette::kBrakeLight.color());
  stopLight.gameObject().visual = visual::kBrakeLight;
  LONGHAUL_WIRE(scene, car, stopLight, stopLight.gameObject());
  stopLight.gameObject().SetActive(false);

  GameObject& feedback = scene.CreateObject("Feedback", &carObject);
  LONGHAUL_WIRE(scene, car, carIdle, Feedback(scene, feedback, "CarIdle", effect::kEngineHum));
  LONGHAUL_WIRE(scene, car, gasDown, Feedback(scene, feedback, "GasDown", effect::kPedalPress));
  LONGHAUL_WIRE(scene, car, brakeDown, Feedback(scene, feedback, "BrakeDown", effect::kPedalPress));
  LONGHAUL_WIRE(scene, car, gasUp, Feedback(scene, feedback, "GasUp", effect::kPedalRelease));
  LONGHAUL_WIRE(scene, car, brakeUp, Feedback(scene, feedback, "BrakeUp", effect::kPedalRelease));
  // The order is fixed by this table: gas press, brake press, gas release, brake release. The
  // players enter carMovements in that sequence, so a change here has to agree with how the car
  // picks them. Both releases share the settling effect.
  static constexpr std::array<std::pair<const char*, std::string_view>, 4> movements = {
      {{"GasPressMovement", effect::kBodyTiltBack},
       {"BrakePressMovement", effect::kBodyTiltForward},
       {"GasReleaseMovement", effect::kBodySettle},
       {"BrakeReleaseMovement", effect::kBodySettle}}};
  for (std::size_t i = 0; i < movements.size(); ++i) {
    engine::FeedbackPlayer& player = Feedback(scene, feedback, movements[i].first, movements[i].second);
    LONGHAUL_WIRE_ITEM(scene, car, carMovements, player);
  }

  // The sky is handed over as an object, while the road and the five strips go over as images.
  LONGHAUL_WIRE(scene, car, starBack, backdrop.sky.gameObject());
  LONGHAUL_WIRE(scene, car, road, backdrop.road);
  LONGHAUL_WIRE(scene, car, road1, backdrop.laneMarks);
  // Three numberings have to agree: index 0 here, back1 on the car, and the first scroll factor
  // that ReadCarTuning stores in backspeedadjust1. Shifting one of them would scroll a layer at
  // its neighbour's speed.
  LONGHAUL_WIRE(scene, car, back1, *backdrop.layers[0]);
  LONGHAUL_WIRE(scene, car, back2, *backdrop.layers[1]);
  LONGHAUL_WIRE(scene, car, back3, *backdrop.layers[2]);
  LONGHAUL_WIRE(scene, car, back4, *backdrop.layers[3]);
  LONGHAUL_WIRE(scene, car, back5, *backdrop.layers[4]);
  return car;
}

// Copies the driving and scrolling factors from the content to the car. Fuel use per metre goes
// through the reader for positive numbers; the other factors are read without that demand.
void ReadCarTuning(roadtrip::CarManager& car, const ContentNode& road) {
  car.fuelPerM = ReadPositiveFloat(road["fuelPerM"]);
  car.rotationSpeedAdjust = road["rotationSpeedAdjust"].Float();
  car.wheelRotationParameter = ReadAxes(road["wheelRotationParameter"]);
  car.roadSpeedAdjust = road["roadSpeedAdjust"].Float();
  const ContentNode scroll = road["backgroundScroll"];
  // Checked before the five reads below, so a short list is reported as such and a longer one does
  // not have its extra entries silently ignored.
  if (scroll.size() != 5) scroll.Fail("a list of five scroll factors, farthest layer first");
  car.backspeedadjust1 = scroll.at(0).Float();
  car.backspeedadjust2 = scroll.at(1).Float();
  car.backspeedadjust3 = scroll.at(2).Float();
  car.backspeedadjust4 = scroll.at(3).Float();
  car.backspeedadjust5 = scroll.at(4).Float();
  car.starRotateSpeed = road["starRotateSpeed"].Float();
  car.starRotationParameter = ReadAxes(road["starRotationParameter"]);
}

// The readouts sit on a light card at the top left, one row each; the car's own are its speed,
// its fuel and the distance to the next pay-out.
GameObject& BuildCarReadouts(SceneContext& ctx, roadtrip::CarManager& car) {
  Scene& scene = ctx.scene;
  GameObject& hud = scene.CreateObject("Hud", &ctx.roadCanvas);
  // The card is a sibling of the readouts and not their parent, so their positions are canvas
  // positions. It covers x 24 to 684 and y 610 to 970, and comes first so the texts are drawn on
  // it; a readout added later has to fit that area.
  GameObject& card = Place(scene, hud, "Card", {354, 790, 0}, Box(330, 180));
  card.visual = visual::kCard;
  card.AddComponent<engine::Image>().color = palette::kPaper.color();
  using engine::TextAlignment;
  Icon(scene, hud, "SpeedIcon", {72, 912, 0}, visual::kIconSpeed);
  LONGHAUL_WIRE(scene, car, speedText, Readout(scene, hud, "SpeedText", {170, 912, 0}, 70, 40, "0", 64, TextAlignment::Right));
  Readout(scene, hud, "SpeedUnit", {290, 900, 0}, 40, 20, "km/h", 30, TextAlignment::Left);
  // The car's field is called gasBar, but the object it receives is the bar under the speed.
  LONGHAUL_WIRE(scene, car, gasBar, Bar(scene, hud, "SpeedBar", {354, 858, 0}, 300, 7, palette::kResearch.color(), 0));
  Icon(scene, hud, "FuelIcon", {72, 806, 0}, visual::kIconFuel);
  LONGHAUL_WIRE(scene, car, fuelBar, Bar(scene, hud, "FuelBar", {300, 806, 0}, 200, 13, palette::kGo.color(), 1));
  Icon(scene, hud, "KilometreIcon", {72, 648, 0}, visual::kIconCoin);
  LONGHAUL_WIRE(scene, car, mileBalanceBar,
                Bar(scene, hud, "KilometreBar", {300, 648, 0}, 200, 9, palette::kMoney.color(), 0));
  return hud;
}

// The pedals get no reference to the car here; the id on each handler is all that tells gas from
// brake.
void BuildPedals(SceneContext& ctx) {
  Scene& scene = ctx.scene;
  GameObject& pedals = scene.CreateObject("Pedals", &ctx.roadCanvas);
  GameObject& gas = Place(scene, pedals, "GasPedal", {1760, 130, 0}, Box(110, 110));
  gas.visual = visual::kGasPedal;
  gas.AddComponent<engine::Image>().color = palette::kGo.color();
  gas.AddComponent<roadtrip::ButtonsHandler>().id = roadtrip::ButtonsHandler::kGas;
  GameObject& brake = Place(scene, pedals, "BrakePedal", {160, 130, 0}, Box(110, 110));
  brake.visual = visual::kBrakePedal;
  brake.AddComponent<engine::Image>().color = palette::kStop.color();
  brake.AddComponent<roadtrip::ButtonsHandler>().id = roadtrip::ButtonsHandler::kBrake;
}

CarParts BuildCar(SceneContext& ctx, const ContentNode& road) {
  // The backdrop has to come first for two reasons: the car's body is wired to its strips, and the
  // car must be drawn over them. The pedals come last, above the rest of this group.
  const Backdrop backdrop = BuildBackdrop(ctx);
  roadtrip::CarManager& car = BuildCarBody(ctx, backdrop);
  ReadCarTuning(car, road);
  GameObject& hud = BuildCarReadouts(ctx, car);
  BuildPedals(ctx);
  return {car, hud};
}

void BuildReadouts(SceneContext& ctx, GameObject& hud, const ContentNode& road) {
  Scene& scene = ctx.scene;
  auto& balance = hud.AddComponent<roadtrip::CarBalanceManager>();
  using engine::TextAlignment;
  LONGHAUL_WIRE(scene, balance, distanceText,
                Readout(scene, hud, "DistanceText", {520, 912, 0}, 140, 40, "0.0<size=70%>KM</size>", 56, TextAlignment::Right));
  // The money shows in the window's tab bar, on every tab.
  engine::Text& money = Readout(scene, hud, "MoneyText", {1640, 1032, 0}, 150, 30, "$0", 52, TextAlignment::Left);
  money.gameObject().visual = visual::kMoney;
  LONGHAUL_WIRE(scene, balance, moneyText, money);
  engine::Text& fuel = Readout(scene, hud, "FuelText", {585, 806, 0}, 75, 22, "10.0 L", 30, TextAlignment::Right);
  fuel.gameObject().visual = visual::kFuelRoad;  // warns when the tank runs low
  LONGHAUL_WIRE(scene, balance, fuelText, fuel);
  Icon(scene, hud, "TimeIcon", {72, 698, 0}, visual::kIconClock);
  LONGHAUL_WIRE(scene, balance, timeText,
                Readout(scene, hud, "TimeText", {210, 698, 0}, 110, 20, roadtrip::CarBalanceManager::kNoTimeText, 28,
                        TextAlignment::Left));
  engine::Text& progress = Readout(scene, hud, "GoalProgressText", {452, 698, 0}, 80, 18, "0.00", 26, TextAlignment::Right);
  progress.color = palette::kInkGrey.color();
  // The metres driven on this leg of the route, so the number says what it counts: wide enough
  // to hold its words at their size, ending on the card's right column with the figures above.
  Readout(scene, hud, "GoalProgressUnit", {600, 698, 0}, 60, 18, "m driven", 26, TextAlignment::Left).color = palette::kInkGrey.color();
  LONGHAUL_WIRE(scene, balance, distanceGoalText, progress);

  GameObject& routeObject = scene.CreateObject("Route", &ctx.roadCanvas);
  auto& route = routeObject.AddComponent<roadtrip::RouteManager>();
  route.Goals = ReadGoals(road["goals"]);
  Icon(scene, routeObject, "GoalIcon", {72, 750, 0}, visual::kIconFlag);
  engine::Text& goalName =
      Readout(scene, routeObject, "GoalNameText", {250, 750, 0}, 150, 24, route.Goals.front().name, 36, TextAlignment::Left);
  goalName.gameObject().visual = visual::kGoal;
  LONGHAUL_WIRE(scene, route, GoalNameText, goalName);
  LONGHAUL_WIRE(scene, route, GoalDistanceText,
                Readout(scene, routeObject, "GoalDistanceText", {540, 750, 0}, 120, 24, "", 36, TextAlignment::Right));
}

// Creates only the component. It has to be early in the scene to start first, while its window has
// to be late to be drawn on top, so BuildOfflineWindow makes that part and fills the manager's
// three fields afterwards.
roadtrip::OfflineManager& BuildOffline(SceneContext& ctx) {
  GameObject& root = ctx.scene.CreateObject("Offline", &ctx.roadCanvas);
  return root.AddComponent<roadtrip::OfflineManager>();
}

// Built last on the canvas so it is drawn above the road.
void BuildOfflineWindow(SceneContext& ctx, roadtrip::OfflineManager& offline) {
  Scene& scene = ctx.scene;
  // Hangs from the canvas and not from the Offline object: as a child of that early object it
  // would take its early place in the drawing order too.
  GameObject& window = Place(scene, ctx.roadCanvas, "OfflineWindow", CanvasCentre(), Box(440, 300));
  window.visual = visual::kDialog;
  window.AddComponent<engine::Image>().color = palette::kPanelDark.color();
  LONGHAUL_WIRE(scene, offline, offlineMenu, window);
  LONGHAUL_WIRE(scene, offline, offlineText, Label(scene, window, "OfflineText", {0, 70, 0}, Box(400, 180), "", 40));
  LONGHAUL_WIRE(scene, offline, offlineHintText, Label(scene, window, "OfflineHint", {0, -142, 0}, Box(400, 36), "", 30));
  engine::Button& close = ButtonWithCaption(scene, window, "CloseButton", {0, -220, 0}, Box(140, 44), "OK");
  close.gameObject().visual = visual::kCloseButton;
  close.gameObject().AddComponent<engine::Image>().color = palette::kGo.color();
  LONGHAUL_BIND_CLICK(scene, close, offline, HideOfflineMenu);
  // Closed at the start; the manager holds the window through offlineMenu and can open it from
  // there.
  window.SetActive(false);
}

// The developer's panel: the raw goal progress and speed, and buttons that add fuel, speed and
// money (the ship adds one for research points).
void AddDeveloperTools(SceneContext& ctx, GameObject& panel, roadtrip::CarManager& car) {
  Scene& scene = ctx.scene;
  panel.AddComponent<engine::Image>().color = palette::kDebugBack.color();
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
}

void BuildDebugPanel(SceneContext& ctx, roadtrip::CarManager& car) {
  Scene& scene = ctx.scene;
  // A player's F3 shows the frame times only, which the window writes in the tab bar between the
  // tabs and the money: the panel sits there and has nothing of its own to draw over the game.
  GameObject& panel = ctx.developerTools ? Place(scene, ctx.overlay, "DebugPanel", {220, 440, 0}, Box(190, 220))
                                         : Place(scene, ctx.overlay, "DebugPanel", {1130, 1032, 0}, Box(250, 26));
  panel.visual = visual::kDebugPanel;
  if (ctx.developerTools) AddDeveloperTools(ctx, panel, car);
  panel.SetActive(false);

  // The front end flips this with a key; the console with a toggle command.
  GameObject& switchObject = scene.CreateObject("DebugSwitch", &ctx.overlay);
  switchObject.visual = visual::kDebugSwitch;
  auto& show = switchObject.AddComponent<engine::Toggle>();
  show.onValueChanged.AddListener([&panel](bool on) { panel.SetActive(on); });
}

}  // namespace

// Needs the content, the road canvas, the overlay and the system root in place in the context, and
// fills in the context's road layers on the way.
void BuildRoadCanvas(SceneContext& ctx) {
  const ContentNode road = ctx.content.root()["road"];
  ctx.roadCanvas.rect = CanvasRect();
  // The offline pass settles the goals of the absence before the route names its goal, so its
  // object comes first: the start round runs in scene order.
  roadtrip::OfflineManager& offline = BuildOffline(ctx);
  const CarParts parts = BuildCar(ctx, road);
  roadtrip::CarManager& car = parts.car;
  // Needs the card from BuildCar, and comes before the garage so that the garage's panel and popup
  // are drawn above the readouts.
  BuildReadouts(ctx, parts.hud, road);
  BuildGarage(ctx, road);
  BuildOfflineWindow(ctx, offline);
  BuildDebugPanel(ctx, car);
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
