#include "scene/clicker/ClickerBuilder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Text.h"
#include "engine/VisualKeys.h"
#include "game/clicker/BalanceManager.h"
#include "game/clicker/BuyModule.h"
#include "game/clicker/FinanceController.h"
#include "game/clicker/LevelInfo.h"
#include "game/clicker/PrestigeController.h"
#include "game/core/NumberFormat.h"
#include "scene/SceneContext.h"
#include "scene/Widgets.h"
#include "scene/Wiring.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

namespace {

namespace palette = engine::palette;

using engine::GameObject;
using engine::Scene;
using engine::Vector3;

// The clicker's content: batch sizes and captions, prices and multipliers, the level table.
struct ClickerContent {
  double baseCost = 0;
  double handMult = 0;
  double handLieMult = 0;
  std::vector<std::int32_t> amountsToBuy;
  std::vector<std::string> namesForButton;
  std::vector<double> handStealMults;
  std::vector<clicker::LevelGoals> levels;
};

ClickerContent ReadClicker(const ContentNode& node) {
  ClickerContent c;
  c.baseCost = node["baseCost"].PositiveNumber();
  c.handMult = node["handMult"].Number();
  c.handLieMult = node["handLieMult"].Number();

  // One entry per batch mode; the purchase in the maximum mode reads the fourth size too.
  const ContentNode amounts = node["amountsToBuy"];
  if (amounts.size() != clicker::BuyModule::kModes) amounts.Fail("a list of four batch sizes");
  for (const ContentNode& entry : amounts.Items()) {
    const int size = entry.Int();
    if (size < 1) entry.Fail("a whole number from 1 up");
    c.amountsToBuy.push_back(size);
  }
  const ContentNode names = node["namesForButton"];
  if (names.size() != clicker::BuyModule::kModes) names.Fail("a list of four captions");
  for (const ContentNode& entry : names.Items()) c.namesForButton.push_back(entry.NonEmptyString());

  const ContentNode mults = node["handStealMults"];
  for (const ContentNode& entry : mults.Items()) c.handStealMults.push_back(entry.Number());
  if (c.handStealMults.empty()) mults.Fail("a list with at least one multiplier");

  // The progress divides by the difference of neighbouring goals, so they rise strictly.
  const ContentNode levels = node["levels"];
  if (levels.size() < 2) levels.Fail("a list of at least two levels");
  for (const ContentNode& row : levels.Items()) {
    clicker::LevelGoals level;
    level.level = row.Has("level") ? row["level"].Int() : static_cast<std::int32_t>(c.levels.size());
    level.name = row["name"].NonEmptyString();
    level.bigName = row.Has("bigName") ? row["bigName"].String() : std::string();
    level.description = row.Has("description") ? row["description"].String() : std::string();
    const ContentNode goal = row["goal"];
    level.goal = goal.Number();
    if (!c.levels.empty() && !(level.goal > c.levels.back().goal))
      goal.Fail("a goal above the previous level's " + core::FormatGeneral(c.levels.back().goal));
    c.levels.push_back(std::move(level));
  }
  return c;
}

engine::Text& InkLabel(Scene& scene, GameObject& parent, std::string name, Vector3 position, float halfWidth,
                       std::string text, int fontSize) {
  engine::Text& label =
      Label(scene, parent, std::move(name), position, Box(halfWidth, static_cast<float>(fontSize) * 0.6f),
            std::move(text), fontSize);
  label.color = palette::kInk.color();
  return label;
}

engine::Button& CardButton(Scene& scene, GameObject& parent, std::string name, Vector3 position, float halfWidth,
                           std::string caption) {
  engine::Button& button = ButtonWithCaption(scene, parent, std::move(name), position, Box(halfWidth, 48),
                                             std::move(caption), 40);
  button.colors.disabledColor = palette::kDisabled.color();
  return button;
}

GameObject& Card(Scene& scene, GameObject& parent, std::string name, Vector3 centre, float halfWidth,
                 float halfHeight) {
  GameObject& card = Place(scene, parent, std::move(name), centre, Box(halfWidth, halfHeight));
  card.AddComponent<engine::Image>().color = palette::kCard.color();
  card.visual = visual::kCard;
  return card;
}

// A caption on the left of a card row and its value on the right.
engine::Text& Row(Scene& scene, GameObject& card, const char* name, const char* caption, float y) {
  InkLabel(scene, card, std::string(name) + "Caption", {-130, y, 0}, 120, caption, 30);
  return InkLabel(scene, card, std::string(name) + "Text", {130, y, 0}, 120, "0", 40);
}

// A batch size of the buy card: a caption that says what the number counts, and the number.
engine::Text& BatchRow(Scene& scene, GameObject& card, const char* name, const char* caption, float y) {
  InkLabel(scene, card, std::string(name) + "Caption", {-60, y, 0}, 190, caption, 30);
  return InkLabel(scene, card, std::string(name) + "Text", {190, y, 0}, 60, "0", 40);
}

// Right of the tap target: the mode button, the batch sizes, the price and the buy button.
GameObject& BuildBuyCard(Scene& scene, GameObject& canvas, const ClickerContent& content) {
  GameObject& card = Card(scene, canvas, "BuyCard", {1600, 700, 0}, 260, 240);
  auto& buy = card.AddComponent<clicker::BuyModule>();
  buy.amountsToBuy = content.amountsToBuy;
  buy.namesForButton = content.namesForButton;
  InkLabel(scene, card, "Title", {0, 195, 0}, 240, "Tap levels", 40);
  engine::Button& mode = CardButton(scene, card, "ModeButton", {0, 110, 0}, 200, content.namesForButton.front());
  LONGHAUL_WIRE(scene, buy, buttonText, *mode.gameObject().GetComponent<engine::Text>());
  LONGHAUL_BIND_CLICK(scene, mode, buy, ClickOnModuleButton);
  LONGHAUL_WIRE(scene, buy, multTextButton, BatchRow(scene, card, "BatchButton", "Levels per buy", 30));
  LONGHAUL_WIRE(scene, buy, multTextAss, BatchRow(scene, card, "BatchAssistants", "Assistants per buy", -15));
  return card;
}

// The centre: the round money tap with what it earns, and the smaller lie tap beside it.
void BuildTaps(Scene& scene, GameObject& canvas, const ClickerContent& content, GameObject& buyCard) {
  GameObject& root = scene.CreateObject("Finance", &canvas);
  auto& finance = root.AddComponent<clicker::FinanceController>();
  finance.baseCost = content.baseCost;
  finance.handMult = content.handMult;
  finance.handLieMult = content.handLieMult;

  engine::Button& tap = ButtonWithCaption(scene, root, "MoneyTap", {960, 560, 0}, Box(220, 220), "Steal", 56);
  tap.gameObject().visual = visual::kTapTarget;
  tap.gameObject().AddComponent<engine::Image>().color = palette::kTapTarget.color();
  LONGHAUL_BIND_CLICK(scene, tap, finance, AddMoney);
  engine::Text& income = InkLabel(scene, root, "IncomeText", {960, 290, 0}, 200, "1.00", 56);
  income.color = palette::kMoney.color();
  LONGHAUL_WIRE(scene, finance, buttonIncomeText, income);
  InkLabel(scene, root, "IncomeCaption", {960, 240, 0}, 200, "per tap", 30);

  engine::Button& lies = ButtonWithCaption(scene, root, "LieTap", {1240, 330, 0}, Box(70, 70), "Lie", 40);
  lies.gameObject().visual = visual::kTapTarget;
  lies.gameObject().AddComponent<engine::Image>().color = palette::kTapTarget.color();
  LONGHAUL_BIND_CLICK(scene, lies, finance, AddLies);

  // The price and the buy button sit on the buy card; the finance controller owns them.
  engine::Text& price = InkLabel(scene, buyCard, "PriceText", {0, -85, 0}, 240, "", 56);
  price.color = palette::kMoney.color();
  LONGHAUL_WIRE(scene, finance, upgradeCostText, price);
  engine::Button& buyButton = CardButton(scene, buyCard, "BuyButton", {0, -180, 0}, 200, "Buy");
  LONGHAUL_WIRE(scene, finance, buyButton, buyButton);
  LONGHAUL_BIND_CLICK(scene, buyButton, finance, UpgradeButton);
}

// Left of the tap target: the balances, the level with its bar and the next-level button.
void BuildBalanceCard(Scene& scene, GameObject& canvas) {
  GameObject& card = Card(scene, canvas, "BalanceCard", {330, 520, 0}, 290, 420);
  auto& balance = card.AddComponent<clicker::BalanceManager>();
  InkLabel(scene, card, "MoneyCaption", {0, 385, 0}, 270, "Money", 30);
  engine::Text& money = InkLabel(scene, card, "MoneyText", {0, 315, 0}, 270, "0.0", 88);
  money.color = palette::kMoney.color();
  LONGHAUL_WIRE(scene, balance, moneyText, money);
  LONGHAUL_WIRE(scene, balance, liesText, Row(scene, card, "Lies", "Lies", 225));
  LONGHAUL_WIRE(scene, balance, fearText, Row(scene, card, "Fear", "Fear", 175));
  LONGHAUL_WIRE(scene, balance, assistantCountText, Row(scene, card, "Assistants", "Assistants", 125));
  LONGHAUL_WIRE(scene, balance, buttonLevelText, Row(scene, card, "ButtonLevel", "Tap level", 75));

  engine::Text& levelName = InkLabel(scene, card, "LevelNameText", {0, -5, 0}, 270, "", 56);
  levelName.gameObject().visual = visual::kLevelName;
  LONGHAUL_WIRE(scene, balance, levelNameText, levelName);
  engine::Image& bar = Picture(scene, card, "LevelBar", {0, -80, 0}, Box(250, 22), palette::kMoney.color());
  bar.gameObject().visual = visual::kLevelBar;
  bar.SetFillAmount(0);
  LONGHAUL_WIRE(scene, balance, progressBar, bar);
  LONGHAUL_WIRE(scene, balance, levelCurrentValuesText,
                InkLabel(scene, card, "LevelCurrentText", {-125, -130, 0}, 125, "0.0", 30));
  InkLabel(scene, card, "LevelOf", {0, -130, 0}, 20, "/", 30);
  LONGHAUL_WIRE(scene, balance, levelGoalText, InkLabel(scene, card, "LevelGoalText", {125, -130, 0}, 125, "", 30));
  engine::Button& next = CardButton(scene, card, "NextLevelButton", {0, -240, 0}, 200, "Next level");
  LONGHAUL_WIRE(scene, balance, nextLevelButton, next);
  LONGHAUL_BIND_CLICK(scene, next, balance, NextLevelButtonPress);
  next.gameObject().SetActive(false);
}

// Bottom right: the multiplier won so far, the one a prestige gives, and the prestige button.
void BuildPrestigeCard(Scene& scene, GameObject& canvas) {
  // Each value has the card's whole width under its caption: the multiplier is written with up
  // to seventeen digits and still reads at the readouts' size.
  GameObject& card = Card(scene, canvas, "PrestigeCard", {1600, 265, 0}, 260, 165);
  auto& prestige = card.AddComponent<clicker::PrestigeController>();
  InkLabel(scene, card, "CurrentCaption", {0, 118, 0}, 240, "Tap multiplier", 30);
  LONGHAUL_WIRE(scene, prestige, globalValueText, InkLabel(scene, card, "GlobalValueText", {0, 78, 0}, 240, "1", 40));
  InkLabel(scene, card, "PreviewCaption", {0, 28, 0}, 240, "After prestige", 30);
  LONGHAUL_WIRE(scene, prestige, prestigeText, InkLabel(scene, card, "PrestigeText", {0, -10, 0}, 240, "", 40));
  engine::Button& button = CardButton(scene, card, "PrestigeButton", {0, -105, 0}, 200, "Prestige");
  LONGHAUL_WIRE(scene, prestige, prestigeButton, button);
  LONGHAUL_BIND_CLICK(scene, button, prestige, AskPrestige);
}

}  // namespace

void BuildClicker(SceneContext& ctx) {
  const ClickerContent content = ReadClicker(ctx.content.root()["clicker"]);
  Scene& scene = ctx.scene;
  GameObject& canvas = ctx.clickerCanvas;
  canvas.rect = CanvasRect();

  GameObject& background = Place(scene, canvas, "Background", CanvasCentre(), CanvasCover());
  background.AddComponent<engine::Image>().color = palette::kClickerBack.color();
  background.visual = visual::kClickerBackground;

  auto& levels = scene.CreateObject("Levels", &canvas).AddComponent<clicker::LevelInfo>();
  levels.upgrades = content.levels;
  levels.handStealMults = content.handStealMults;

  // Scene order is the order of the wake and update rounds: the buy module publishes itself
  // before the finance controller reads it in its wake, and counts what the money buys before
  // the same frame prices that count.
  GameObject& buyCard = BuildBuyCard(scene, canvas, content);
  BuildTaps(scene, canvas, content, buyCard);
  BuildBalanceCard(scene, canvas);
  BuildPrestigeCard(scene, canvas);
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
