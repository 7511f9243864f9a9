/*
 * Turns the voyage section of the content into the ship, its readouts and the lab, in one pass
 * through BuildVoyage. The content is read and checked first, then the objects are created and
 * their displays and controls are wired into the components that use them. UIHandler, made
 * together with the ship, is shared by the slider, the readouts, the lab and the debug button,
 * while the mission, chapter, lab and leap components take parts of their own. Order matters:
 * later builders need the handler and flames that BuildShip returns, and objects made later are
 * drawn over earlier ones.
 */
#include "scene/voyage/VoyageBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/VisualKeys.h"
#include "game/core/NumberFormat.h"
#include "game/voyage/GoalHandler.h"
#include "game/voyage/LabHandler.h"
#include "game/voyage/PrestigeHandler.h"
#include "game/voyage/QuestHandler.h"
#include "game/voyage/UIHandler.h"
#include "scene/ContentReaders.h"
#include "scene/SceneContext.h"
#include "scene/Widgets.h"
#include "scene/Wiring.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

// The Voyage canvas: the ship left of centre on the star field with its flames below it, the
// thrust slider along the bottom, the readouts on a dark card at the right, the mission and the
// chapter on cards at the top, and the lab as a card over a dimmed scene with two tabs (the
// research lab and the leap). Every component sits on an object that stays active, so its
// clock runs while the lab is closed; only the lab's own panels hide.
namespace longhaul::scene {

namespace {

namespace palette = engine::palette;

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Scene;
using engine::Vector3;
using voyage::GoalHandler;
using voyage::LabHandler;
using voyage::PrestigeHandler;
using voyage::QuestHandler;
using voyage::UIHandler;

// The look of the voyage (ART.md): space, paper text on dark cards, research blue.
constexpr Color kPaper = palette::kPaper.color();
// Used for the plain buttons and for the mission and chapter bars; the two lab tabs take their
// colours from the content instead.
constexpr Color kResearch = palette::kResearch.color();
// Marks the source bar, the thrust bar on the mission card and the costs in the lab.
constexpr Color kMoney = palette::kMoney.color();

struct VoyageColours {
  // ReadColours fills these by position and all share one type, so a changed order here still
  // compiles but swaps colours unless the reader changes with it.
  Color tabPressed, tabInactive, thrusterUsual, thrusterReward, questIconActive, adIconActive, adIconInactive;
};

VoyageColours ReadColours(const ContentNode& node) {
  return {ReadColor(node["tabPressed"]),       ReadColor(node["tabInactive"]),
          ReadColor(node["thrusterUsual"]),    ReadColor(node["thrusterReward"]),
          ReadColor(node["questIconActive"]),  ReadColor(node["adIconActive"]),
          ReadColor(node["adIconInactive"])};
}

// Chapters end at cumulative distances: each must lie above 0 and above the one before it.
std::vector<GoalHandler::Goals> ReadChapters(const ContentNode& node) {
  std::vector<GoalHandler::Goals> chapters;
  for (const ContentNode& row : node.Items()) {
    GoalHandler::Goals goal{row["name"].NonEmptyString(), row["description"].NonEmptyString(),
                            row["distance"].PositiveNumber()};
    // The first chapter has no predecessor and passes on PositiveNumber alone. After a chapter at
    // 100, a second one at 100 is refused and one at 250 is accepted. Writing the test as a
    // negated "greater than" also refuses a value that is not a number.
    if (!chapters.empty() && !(goal.distance > chapters.back().distance))
      row["distance"].Fail("a distance above the chapter before (" + core::FormatGeneral(chapters.back().distance) +
                           " km)");
    chapters.push_back(std::move(goal));
  }
  // BuildChapter takes the first chapter with front(), which is undefined on an empty list, so
  // emptiness has to be caught here.
  if (chapters.empty()) node.Fail("a list with at least one chapter");
  return chapters;
}

float ReadThrust(const ContentNode& node) {
  const double value = node.Number();
  // Both ends are allowed, matching the slider's range of 0 to 1. The negated form also catches a
  // value that is not a number, which would slip through a test for below 0 or above 1.
  if (!(value >= 0 && value <= 1)) node.Fail("a thrust setting from 0 to 1");
  return static_cast<float>(value);
}

// A label of paper text whose rectangle is as tall as its type and halfWidth each side of it.
engine::Text& Readout(Scene& scene, GameObject& parent, std::string name, Vector3 position, float halfWidth,
                      int fontSize, std::string text = "") {
  // The box gets 0.6 of the type size above and below its centre: type of 40 gives 24 each way,
  // type of 30 gives 18.
  engine::Text& label = Label(scene, parent, std::move(name), position,
                              Box(halfWidth, static_cast<float>(fontSize) * 0.6f), std::move(text), fontSize);
  label.color = kPaper;
  return label;
}

// A horizontal bar of fixed thickness whose length is shown by its fill amount. The callers here
// start it at 0 and wire the returned image to the component that owns the progress.
engine::Image& Bar(Scene& scene, GameObject& parent, std::string name, Vector3 position, float halfWidth,
                   Color color, float fill) {
  engine::Image& bar = Picture(scene, parent, std::move(name), position, Box(halfWidth, 10), color);
  bar.gameObject().visual = visual::kBar;
  bar.SetFillAmount(fill);
  return bar;
}

// A captioned button in the research colour. The caller still has to bind the click, and wires the
// button only where a component must reach it.
engine::Button& VoyageButton(Scene& scene, GameObject& parent, std::string name, Vector3 position, Rect rect,
                             std::string caption, int fontSize = 36) {
  engine::Button& button = ButtonWithCaption(scene, parent, std::move(name), position, rect, std::move(caption), fontSize);
  button.colors.normalColor = kResearch;
  return button;
}

// Returns the object rather than the image, because callers hang components and children on it.
// Positions of those children are relative to the card's centre, not to the canvas.
GameObject& Card(Scene& scene, GameObject& parent, std::string name, Vector3 position, Rect rect) {
  engine::Image& card = Picture(scene, parent, std::move(name), position, rect, palette::kSpaceCard.color());
  card.gameObject().visual = visual::kCard;
  return card.gameObject();
}

// What the other builders need from the finished ship. It holds references and owns nothing, so it
// is only good while the scene keeps those objects.
struct Ship {
  UIHandler& handler;
  // The two outer flames, which BuildMission hands to the quest for tinting; the middle flame is
  // left out and keeps the usual colour set here.
  engine::Image& leftFlame;
  engine::Image& rightFlame;
};

// The ship with its three flames below it. The flame group's origin is the nozzle line, so
// stretching it vertically lengthens the flames away from the hull.
Ship BuildShip(Scene& scene, GameObject& canvas, const VoyageColours& colours) {
  // The hull reaches 160 below its centre, and the flame group is placed at exactly that depth; a
  // change of hull height must move the group and the trail too.
  GameObject& ship = Place(scene, canvas, "Ship", {760, 600, 0}, {-90, 90, -160, 160});
  ship.visual = visual::kShip;
  ship.AddComponent<engine::Image>().color = palette::kHull.color();
  auto& handler = ship.AddComponent<UIHandler>();

  GameObject& flames = Place(scene, ship, "Thrusters", {0, -160, 0}, {-90, 90, -110, 0});
  LONGHAUL_WIRE(scene, handler, thrustersGroup, flames);
  // Each flame is an image that a reward tints and a player that makes it flicker.
  auto flame = [&](const char* name, float x, float halfWidth, float length) -> GameObject& {
    // The flame's top edge is at 0, the group's origin, and it hangs down by its length. A
    // rectangle centred on the origin would grow up into the hull when the group is stretched.
    engine::Image& image = Picture(scene, flames, name, {x, 0, 0}, {-halfWidth, halfWidth, -length, 0},
                                   colours.thrusterUsual);
    image.gameObject().visual = visual::kThruster;
    image.gameObject().AddComponent<engine::FeedbackPlayer>().effect = effect::kThrusterFlicker;
    return image.gameObject();
  };
  // The outer flames cover 35 to 75 on either side and the middle one covers 28 each way, so the
  // three never overlap at this size and stay within the group's 90.
  GameObject& left = flame("LeftThruster", -55, 20, 80);
  GameObject& mid = flame("MidThruster", 0, 28, 110);
  GameObject& right = flame("RightThruster", 55, 20, 80);
  // The lookups are dereferenced unchecked, which holds because the lambda above gives each flame
  // both an image and a player. Dropping either there would break these lines or the return below.
  LONGHAUL_WIRE(scene, handler, leftThrust, *left.GetComponent<engine::FeedbackPlayer>());
  LONGHAUL_WIRE(scene, handler, midThrust, *mid.GetComponent<engine::FeedbackPlayer>());
  LONGHAUL_WIRE(scene, handler, rightThrust, *right.GetComponent<engine::FeedbackPlayer>());

  // The trail begins where the longest flame ends at rest: 160 down to the nozzles plus 110 of
  // middle flame makes 270.
  GameObject& trail = Place(scene, ship, "Trail", {0, -270, 0}, {-60, 60, -180, 0});
  trail.visual = visual::kTrail;
  auto& particles = trail.AddComponent<engine::ParticleSystem>();
  // The trail streams from the first frame, as a particle system set to play on awake does.
  particles.Play();
  LONGHAUL_WIRE(scene, handler, trailParticle, particles);
  return {handler, *left.GetComponent<engine::Image>(), *right.GetComponent<engine::Image>()};
}

void BuildThrustSlider(Scene& scene, GameObject& canvas, UIHandler& handler, float startThrust) {
  // Title, slider and percentage share one line with gaps of 20: the title ends at 260, the slider
  // runs from 280 to 1240 and the percentage starts at 1260.
  Label(scene, canvas, "ThrustTitle", {150, 100, 0}, Box(110, 30), "Thrust", 40).color = kPaper;
  GameObject& sliderObject = Place(scene, canvas, "ThrustSlider", {760, 100, 0}, Box(480, 28));
  auto& slider = sliderObject.AddComponent<engine::Slider>();
  slider.SetRange(0, 1);
  // The start value is already known to lie within the range set above, and it is in place before
  // the handler is given the slider.
  slider.SetValueWithoutNotify(startThrust);
  LONGHAUL_WIRE(scene, handler, energySlider, slider);
  LONGHAUL_WIRE(scene, handler, thrustPrcntgText, Readout(scene, canvas, "ThrustPercent", {1320, 100, 0}, 60, 40));
}

// The dark card of readouts at the right, with the button that opens the lab. Its four blocks
// share one grid: each title on its value's line at the left edge, the rate under the value and
// the bar under both, one block every 150 units whether it has a bar or not.
void BuildReadouts(Scene& scene, GameObject& canvas, UIHandler& handler) {
  GameObject& card = Card(scene, canvas, "Readouts", {1640, 540, 0}, Box(250, 400));
  // Offsets from the card's centre: the first block's value line, then how far the rate and the
  // bar lie below their own value line.
  constexpr float kBlock = 150, kTop = 305, kRate = -48, kBar = -85;
  // Gives the height of a block's value line: 305, 155, 5 and -145 for blocks 0 to 3. The second
  // block's rate is therefore at 155 - 48 = 107 and its bar at 155 - 85 = 70.
  auto row = [](int block) { return kTop - kBlock * static_cast<float>(block); };
  struct Title {
    const char* name;
    const char* text;
  };
  // The position in this list is the block number, so its order must agree with the row(0) to
  // row(3) calls further down, and its length with the loop's bound.
  const Title titles[] = {{"SourceTitle", "Source"}, {"FuelTitle", "Fuel"}, {"DistanceTitle", "Distance (km)"},
                          {"ResearchTitle", "Research"}};
  for (int block = 0; block < 4; ++block) {
    engine::Text& title = Label(scene, card, titles[block].name, {-115, row(block), 0}, Box(115, 20), titles[block].text, 30);
    title.color = kPaper;
    title.alignment = engine::TextAlignment::Left;
  }
  LONGHAUL_WIRE(scene, handler, sourceText, Readout(scene, card, "SourceText", {110, row(0), 0}, 120, 56, "0"));
  // Rates are created without text, unlike the values that start at "0", so they show nothing
  // until a component writes to them.
  LONGHAUL_WIRE(scene, handler, sourcePerSecText, Readout(scene, card, "SourcePerSec", {110, row(0) + kRate, 0}, 120, 30));
  LONGHAUL_WIRE(scene, handler, sourceProgressBar, Bar(scene, card, "SourceBar", {0, row(0) + kBar, 0}, 220, kMoney, 0));
  engine::Text& fuel = Readout(scene, card, "FuelText", {110, row(1), 0}, 120, 56);
  fuel.gameObject().visual = visual::kFuelShip;  // warns when the tank is empty
  LONGHAUL_WIRE(scene, handler, fuelText, fuel);
  LONGHAUL_WIRE(scene, handler, fuelPerSecText, Readout(scene, card, "FuelPerSec", {110, row(1) + kRate, 0}, 120, 30));
  // Shares the rate line of the fuel block: this figure is aligned to the left edge while the rate
  // sits at the right.
  engine::Text& perBatch = Readout(scene, card, "FuelPerBatch", {-115, row(1) + kRate, 0}, 115, 30);
  perBatch.alignment = engine::TextAlignment::Left;
  LONGHAUL_WIRE(scene, handler, fuelPerTimeText, perBatch);
  LONGHAUL_WIRE(scene, handler, fuelProgressBar,
                Bar(scene, card, "FuelBar", {0, row(1) + kBar, 0}, 220, palette::kGo.color(), 0));
  LONGHAUL_WIRE(scene, handler, distanceText, Readout(scene, card, "DistanceText", {110, row(2), 0}, 120, 56, "0"));
  engine::Text& speed = Readout(scene, card, "SpeedText", {110, row(2) + kRate, 0}, 120, 30);
  speed.gameObject().visual = visual::kShipSpeed;
  LONGHAUL_WIRE(scene, handler, speedText, speed);
  LONGHAUL_WIRE(scene, handler, rpText, Readout(scene, card, "RPText", {110, row(3), 0}, 120, 56, "0"));
  LONGHAUL_WIRE(scene, handler, RpPerSecText, Readout(scene, card, "RpPerSec", {110, row(3) + kRate, 0}, 120, 30));
  engine::Button& open = VoyageButton(scene, card, "LabButton", {0, -330, 0}, Box(220, 45), "Research Lab", 40);
  LONGHAUL_BIND_CLICK(scene, open, handler, OpenRL);
}

// Builds the mission card and its QuestHandler. It needs the ship first, because the quest tints
// the ship's own flame images rather than copies of them.
void BuildMission(Scene& scene, GameObject& canvas, const Ship& ship, const VoyageColours& colours) {
  GameObject& card = Card(scene, canvas, "Mission", {330, 270, 0}, Box(300, 110));
  auto& quest = card.AddComponent<QuestHandler>();
  // The colours are copied in before any widget is made, since the reward icon below takes its
  // first colour from the quest.
  quest.thrusterRewardColor = colours.thrusterReward;
  quest.thrusterUsualColor = colours.thrusterUsual;
  quest.adIconActive = colours.adIconActive;
  quest.adIconInactive = colours.adIconInactive;
  quest.QuestIconActive = colours.questIconActive;
  LONGHAUL_WIRE(scene, quest, leftThruster, ship.leftFlame);
  LONGHAUL_WIRE(scene, quest, rightThruster, ship.rightFlame);
  // Clear of the reward ring at its left and of Boost at its right; a long sentence wraps onto a
  // second line in the room above the progress bar.
  engine::Text& mission = Label(scene, card, "MissionText", {-45, 66, 0}, Box(185, 34), "", 30);
  mission.color = kPaper;
  LONGHAUL_WIRE(scene, quest, missionText, mission);
  engine::Image& icon = Picture(scene, card, "RewardIcon", {-270, 62, 0}, Box(18, 18), quest.adIconInactive);
  LONGHAUL_WIRE(scene, quest, iconRewardQuest, icon);
  LONGHAUL_WIRE(scene, quest, progressBar, Bar(scene, card, "ProgressBar", {-60, 10, 0}, 200, kResearch, 0));
  // The three labels read as one phrase, such as "3 of 10"; only the two numbers are wired, the
  // "of" between them is fixed.
  LONGHAUL_WIRE(scene, quest, progressGoalText, Readout(scene, card, "ProgressText", {-210, -45, 0}, 60, 30, "0"));
  Label(scene, card, "Of", {-130, -45, 0}, Box(20, 18), "of", 30).color = kPaper;
  LONGHAUL_WIRE(scene, quest, questGoalText, Readout(scene, card, "GoalText", {-50, -45, 0}, 60, 30, "0"));
  LONGHAUL_WIRE(scene, quest, percentageText, Readout(scene, card, "PercentText", {90, -45, 0}, 60, 30, "0.0%"));
  engine::Button& claim = VoyageButton(scene, card, "ThrustButton", {225, 15, 0}, Box(65, 55), "Boost", 32);
  // Starts locked, so a tap cannot reach CompleteMission until the button has been enabled at run
  // time.
  claim.interactable = false;
  LONGHAUL_WIRE(scene, quest, thrustButton, claim);
  LONGHAUL_BIND_CLICK(scene, claim, quest, CompleteMission);
  // Centred under the button and exactly as wide, 65 each way, so the two read as one control.
  LONGHAUL_WIRE(scene, quest, thrustProgressBar, Bar(scene, card, "ThrustBar", {225, -62, 0}, 65, kMoney, 0));
}

// Fills the chapter card. The component must already sit on that card and hold a non-empty
// goalsList, because both the card and the first chapter are taken from it.
void BuildChapter(Scene& scene, GoalHandler& goals) {
  GameObject& card = goals.gameObject();
  // Refers into the list itself, so the list must not grow or be replaced until the labels below
  // are made.
  const GoalHandler::Goals& first = goals.goalsList.front();
  engine::Text& chapterName = Readout(scene, card, "ChapterName", {0, 35, 0}, 520, 36, first.name);
  chapterName.gameObject().visual = visual::kGoal;  // the window chimes when a chapter is done
  LONGHAUL_WIRE(scene, goals, missionName, chapterName);
  LONGHAUL_WIRE(scene, goals, missionDesc, Readout(scene, card, "ChapterText", {0, 0, 0}, 520, 28, first.description));
  // The bar ends at 330 and the distance label starts at 360, so they share a line without
  // touching.
  LONGHAUL_WIRE(scene, goals, progressBar, Bar(scene, card, "ChapterBar", {-90, -40, 0}, 420, kResearch, 0));
  LONGHAUL_WIRE(scene, goals, distanceText, Readout(scene, card, "ChapterDistance", {440, -40, 0}, 80, 28));
}

// One row of the lab: a strength to buy with its level, its cost and the rates it drives.
struct LabRow {
  const char* object;
  const char* caption;
  // These members are named entries rather than plain wiring macros, so that one loop can wire and
  // bind every row from a table.
  Named<LabHandler, engine::Button*> button;
  Named<LabHandler, engine::Text*> level;
  Named<LabHandler, engine::Text*> cost;
  Named<LabHandler, void()> buy;
};

// Makes the five rows of strengths from a table, then adds the live rates by hand, because those
// differ from row to row. The rates are split between two components: some belong to the
// UIHandler, others to the LabHandler.
void BuildLabTab(Scene& scene, GameObject& group, LabHandler& lab, UIHandler& handler) {
// The arguments follow the order of LabRow's fields; the macro spares each row from repeating the
// class name and is undefined straight after the table.
#define LONGHAUL_LAB_ROW(object, caption, button, level, cost, buy)                                       \
  LabRow {                                                                                                \
    object, caption, LONGHAUL_NAMED(LabHandler, button), LONGHAUL_NAMED(LabHandler, level),             \
        LONGHAUL_NAMED(LabHandler, cost), LONGHAUL_NAMED(LabHandler, buy)                                 \
  }
  // Row order is also meaning: the rates below are attached through lines[0] to lines[3], so
  // inserting or moving a row means changing those indices as well.
  static const LabRow rows[] = {
      LONGHAUL_LAB_ROW("Engine", "Engine", upgradeEngineButton, engineLevel, engineCost, UpgradeEngine),
      LONGHAUL_LAB_ROW("Gather", "Collector", upgradeGatherButton, gatherLevel, gatherCost, UpgradeGather),
      LONGHAUL_LAB_ROW("Fuel", "Fuel converter", upgradeFuelButton, fuelLevel, fuelCost, UpgradeFuel),
      LONGHAUL_LAB_ROW("Science", "Research lab", upgradeScienceButton, scienceLevel, scienceCost, UpgradeResearchLab),
      LONGHAUL_LAB_ROW("NewEngine", "New engine", upgradeNewEngineButton, engineMLevel, newEngineCost,
                       UpgradeNewEngine),
  };
#undef LONGHAUL_LAB_ROW
  std::vector<GameObject*> lines;
  // Rows land at 210, 115, 20, -75 and -170. Each is 84 tall and the step is 95, which leaves 11
  // between neighbours.
  float y = 210;  // menu-local, top row first
  for (const LabRow& row : rows) {
    GameObject& line = Place(scene, group, row.object, {0, y, 0}, {-590, 590, -42, 42});
    Label(scene, line, "Name", {-470, 0, 0}, Box(110, 30), row.caption, 36).color = kPaper;
    engine::Text& level = Readout(scene, line, "Level", {-300, 0, 0}, 60, 30, "Lvl. 0");
    WireNamed(scene, lab, row.level, level);
    engine::Button& buy = VoyageButton(scene, line, "Buy", {470, 0, 0}, Box(110, 36), "Upgrade", 32);
    // Locked at first; the LabHandler gets the button through the wiring below.
    buy.interactable = false;
    WireNamed(scene, lab, row.button, buy);
    BindClickNamed(scene, buy, lab, row.buy);
    engine::Text& cost = Readout(scene, line, "Cost", {250, 0, 0}, 100, 32);
    cost.color = kMoney;
    cost.gameObject().visual = visual::kLabCost;  // gold only while the points pay it
    WireNamed(scene, lab, row.cost, cost);
    // The new engine buys nothing yet: its price of fifteen nines is a lock, not an offer.
    if (std::string_view(row.object) == "NewEngine") cost.gameObject().visual = visual::kLabLocked;
    lines.push_back(&line);
    y -= 95;
  }
  // What each strength does now, beside its row.
  LONGHAUL_WIRE(scene, handler, LabSpeedText, Readout(scene, *lines[0], "TopSpeed", {-60, 14, 0}, 170, 28));
  LONGHAUL_WIRE(scene, lab, engineFuelBurnText, Readout(scene, *lines[0], "FuelBurn", {-60, -18, 0}, 170, 26));
  LONGHAUL_WIRE(scene, handler, LabGatherText, Readout(scene, *lines[1], "GatherRate", {-60, 0, 0}, 170, 28));
  // The converter's two numbers say what they count.
  engine::Text& perBatch = Readout(scene, *lines[2], "FuelPerBatch", {-110, 14, 0}, 70, 28);
  // Numbers are right-aligned and end at -40, captions are left-aligned and start at -33, so
  // number and caption stay together however many digits there are.
  perBatch.alignment = engine::TextAlignment::Right;
  LONGHAUL_WIRE(scene, handler, LabFuelText, perBatch);
  engine::Text& sourceNeed = Readout(scene, *lines[2], "SourcePerBatch", {-110, -18, 0}, 70, 26);
  sourceNeed.alignment = engine::TextAlignment::Right;
  LONGHAUL_WIRE(scene, lab, fuelSourceNeedText, sourceNeed);
  // The captions are fixed text and are not wired; only the alignment of the returned label is
  // changed.
  Readout(scene, *lines[2], "FuelPerBatchCaption", {52, 14, 0}, 85, 24, "fuel a batch").alignment =
      engine::TextAlignment::Left;
  Readout(scene, *lines[2], "SourcePerBatchCaption", {52, -18, 0}, 85, 24, "source it takes").alignment =
      engine::TextAlignment::Left;
  LONGHAUL_WIRE(scene, handler, LabRpText, Readout(scene, *lines[3], "ResearchRate", {-60, 0, 0}, 170, 28));
}

// Shows the bonus now and the bonus after a leap side by side, with the button beneath. The
// figures given here are only starting text, replaced through the wired labels.
void BuildLeapTab(Scene& scene, GameObject& group, PrestigeHandler& leap) {
  Label(scene, group, "Explain", {0, 200, 0}, Box(560, 60),
        "A leap starts a new voyage. The research bonus grows with the distance of all your voyages.", 32)
      .color = kPaper;
  Label(scene, group, "CurrentTitle", {-250, 90, 0}, Box(220, 20), "Research bonus now", 30).color = kPaper;
  engine::Text& current = Readout(scene, group, "CurrentBonus", {-250, 30, 0}, 200, 56, "100%");
  current.gameObject().visual = visual::kLeapBonus;
  LONGHAUL_WIRE(scene, leap, currentBonusText, current);
  Label(scene, group, "AfterTitle", {250, 90, 0}, Box(220, 20), "After a leap", 30).color = kPaper;
  engine::Text& after = Readout(scene, group, "BonusAfter", {250, 30, 0}, 200, 56, "0%");
  after.gameObject().visual = visual::kLeapBonusAfter;
  LONGHAUL_WIRE(scene, leap, bonusAfterText, after);
  // The caption starts as the handler's own locked text, so the label and the disabled state agree
  // from the beginning.
  engine::Button& button = VoyageButton(scene, group, "LeapButton", {0, -120, 0}, Box(320, 60),
                                        PrestigeHandler::kLockedText, 34);
  button.interactable = false;
  LONGHAUL_WIRE(scene, leap, buttonPrestige, button);
  // The caption is looked up on the button's own object and dereferenced unchecked, so it depends
  // on ButtonWithCaption putting the text there and not on a child.
  LONGHAUL_WIRE(scene, leap, buttonText, *button.gameObject().GetComponent<engine::Text>());
  LONGHAUL_BIND_CLICK(scene, button, leap, AskLeap);
}

// Builds the dimmer, the menu card, its tabs and both tab pages, then hides the whole. The lab and
// leap components are passed in because they live on objects outside the menu.
void BuildLabMenu(Scene& scene, GameObject& canvas, UIHandler& handler, LabHandler& lab, PrestigeHandler& leap,
                  const VoyageColours& colours) {
  // Made before the menu so that it is drawn beneath it, yet after the rest of the canvas so that
  // it covers that.
  engine::Image& fader = Picture(scene, canvas, "Fader", CanvasCentre(), CanvasCover(), palette::kDim.color());
  fader.gameObject().visual = visual::kDimmer;
  // The handler receives the object, not the image, as does RLMenu below: the two are shown and
  // hidden as whole objects.
  LONGHAUL_WIRE(scene, handler, fader, fader.gameObject());

  GameObject& menu = Card(scene, canvas, "LabMenu", {960, 520, 0}, Box(620, 400));
  // Replaces the plain card look that Card has just set.
  menu.visual = visual::kPanel;
  LONGHAUL_WIRE(scene, handler, RLMenu, menu);
  handler.pressedColor = colours.tabPressed;
  handler.inactiveColor = colours.tabInactive;

  // Skips VoyageButton because a tab's colour shows whether it is chosen. The tabs span -600 to
  // -300 and -280 to 20, a gap of 20.
  auto tab = [&](const char* name, float x, const char* caption) -> engine::Button& {
    engine::Button& button = ButtonWithCaption(scene, menu, name, {x, 350, 0}, Box(150, 40), caption, 36);
    return button;
  };
  engine::Button& labTab = tab("LabTab", -450, "Research");
  // The research tab starts as the chosen one; this must agree with the leap page being the one
  // hidden below.
  labTab.colors.normalColor = colours.tabPressed;
  LONGHAUL_WIRE(scene, handler, RLButton, labTab);
  LONGHAUL_BIND_CLICK(scene, labTab, handler, RLTab);
  engine::Button& leapTab = tab("LeapTab", -130, "Leap");
  leapTab.colors.normalColor = colours.tabInactive;
  LONGHAUL_WIRE(scene, handler, QJButton, leapTab);
  LONGHAUL_BIND_CLICK(scene, leapTab, handler, QJTab);

  Label(scene, menu, "RPTitle", {230, 350, 0}, Box(40, 20), "RP", 30).color = kPaper;
  LONGHAUL_WIRE(scene, handler, rpMenuText, Readout(scene, menu, "RPMenuText", {380, 350, 0}, 110, 40, "0"));
  engine::Button& close = VoyageButton(scene, menu, "CloseButton", {570, 350, 0}, Box(36, 32), "X", 36);
  close.gameObject().visual = visual::kCloseButton;  // what Esc presses
  LONGHAUL_BIND_CLICK(scene, close, handler, CloseRL);
  LONGHAUL_WIRE(scene, handler, buttonRlFF, Feedback(scene, menu, "OpenFeedback", effect::kPopIn));

  GameObject& labGroup = Place(scene, menu, "LabGroup", {0, -20, 0}, Box(600, 330));
  LONGHAUL_WIRE(scene, handler, RLGroup, labGroup);
  BuildLabTab(scene, labGroup, lab, handler);
  // Takes the same place and size as the lab page, which works only because one of the two is
  // hidden at a time.
  GameObject& leapGroup = Place(scene, menu, "LeapGroup", {0, -20, 0}, Box(600, 330));
  LONGHAUL_WIRE(scene, handler, QJGroup, leapGroup);
  BuildLeapTab(scene, leapGroup, leap);
  leapGroup.SetActive(false);

  // Closed until the lab button opens it; the ship hides both again when it starts.
  fader.gameObject().SetActive(false);
  menu.SetActive(false);
}

// The developer's debug panel gets a button that grants research points.
void AddDebugButton(SceneContext& ctx, UIHandler& handler) {
  GameObject* panel = ctx.overlay.FindChild("DebugPanel");
  // A missing panel is not an error: the button is simply left out, as it is when developer tools
  // are off. The panel must therefore exist under the overlay before BuildVoyage runs.
  if (panel == nullptr || !ctx.developerTools) return;
  engine::Button& add = ButtonWithCaption(ctx.scene, *panel, "AddRP", {0, -150, 0}, Box(160, 32), "+10M RP", 28);
  LONGHAUL_BIND_CLICK(ctx.scene, add, handler, AddRP);
}

}  // namespace

// Entry point for the canvas. It expects the voyage canvas to exist already and gives it its
// rectangle and contents.
void BuildVoyage(SceneContext& ctx) {
  const ContentNode voyageContent = ctx.content.root()["voyage"];
  // All the content is read before the first object is created, so a bad value is reported before
  // the canvas has been touched.
  const VoyageColours colours = ReadColours(voyageContent["colors"]);
  const float startThrust = ReadThrust(voyageContent["startThrust"]);
  std::vector<GoalHandler::Goals> chapters = ReadChapters(voyageContent["chapters"]);

  Scene& scene = ctx.scene;
  GameObject& canvas = ctx.voyageCanvas;
  canvas.rect = CanvasRect();

  // The first child made, so everything else on the canvas is drawn over it.
  engine::Image& backdrop = Picture(scene, canvas, "Backdrop", CanvasCentre(), CanvasCover(), palette::kSpaceTop.color());
  backdrop.gameObject().visual = visual::kSpaceBackdrop;

  // Comes before the other builders because it creates the UIHandler and the flames that they
  // need.
  const Ship ship = BuildShip(scene, canvas, colours);
  UIHandler& handler = ship.handler;
  BuildMission(scene, canvas, ship, colours);

  GameObject& chapterCard = Card(scene, canvas, "Chapter", {820, 910, 0}, Box(540, 65));
  auto& goals = chapterCard.AddComponent<GoalHandler>();
  // Must precede BuildChapter, which shows the first entry; the local list has been moved from and
  // must not be read afterwards.
  goals.goalsList = std::move(chapters);
  BuildChapter(scene, goals);

  BuildThrustSlider(scene, canvas, handler, startThrust);
  BuildReadouts(scene, canvas, handler);

  // Both hang directly on the canvas rather than under the menu, and are made first because
  // BuildLabMenu wires into them.
  auto& lab = scene.CreateObject("Lab", &canvas).AddComponent<LabHandler>();
  auto& leap = scene.CreateObject("Leap", &canvas).AddComponent<PrestigeHandler>();
  // Built after the other parts of the canvas, so that the dimmer and the open menu lie over the
  // ship, cards and slider.
  BuildLabMenu(scene, canvas, handler, lab, leap, colours);
  AddDebugButton(ctx, handler);
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
