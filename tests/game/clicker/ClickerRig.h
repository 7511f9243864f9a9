/*
 * Builds a small clicker scene in code for the component tests, with its texts wired and its
 * buttons bound. The constructor empties the shared store, lets the test prepare records,
 * registers Build as scene 0, loads it and runs one frame of no length. Tests then write the
 * stores, press buttons or run frames, and read the outcome through the component pointers.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "game/clicker/BalanceManager.h"
#include "game/clicker/BuyModule.h"
#include "game/clicker/FinanceController.h"
#include "game/clicker/LevelInfo.h"
#include "game/clicker/PrestigeController.h"
#include "game/core/GameEvents.h"
#include "game/core/StorageService.h"
#include "game/ui/ConfirmDialog.h"
#include "scene/Wiring.h"

namespace longhaul::clicker::testing {

// The clicker's components alone in a scene, with tables a test chooses, on the store's
// defaults. Presses go through the bound buttons, so a hidden or disabled one does nothing.
class ClickerRig {
 public:
  // The index into goals is the level, and the index into handStealMults is the stored hand steal
  // level. amountsToBuy and namesForButton are parallel, one entry per buying mode, so they must
  // keep the same length and order. The 1 beside "MAX" is not the amount bought: that mode works
  // its count out from the money.
  struct Tables {
    std::vector<double> goals = {0, 100, 1000, 10000};
    std::vector<double> handStealMults = {1, 2, 5};
    std::vector<std::int32_t> amountsToBuy = {1, 10, 100, 1};
    std::vector<std::string> namesForButton = {"x1", "x10", "x100", "MAX"};
    double baseCost = 100;
    double handMult = 1;
    double handLieMult = 1;
  };

  // Delegates instead of giving the other constructor a `Tables{}` default argument: the nested
  // struct's member initialisers are not usable there until the enclosing class is complete, and
  // compilers reject it.
  ClickerRig() : ClickerRig(Tables{}) {}
  // Before the scene wakes, so a test can prepare the records the components start on.
  explicit ClickerRig(Tables tables, const std::function<void()>& beforeWake = {})
      : engine(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    // The store is shared by the whole process, so without this a rig would start on the levels
    // and money of the test before it. It has to come before beforeWake, or it would wipe the
    // records prepared there.
    services::StorageService::ClearForNewSession();
    if (beforeWake) beforeWake();
    // The tables are captured by copy because the scene can be loaded again after the constructor
    // has returned. `this` is captured too, so a rig must stay at its address for as long as its
    // engine may load the scene.
    engine.RegisterScene(0, [this, tables](engine::Scene& s) { Build(s, tables); });
    engine.LoadSceneNow(0);
    engine.Frame(0);
  }

  void Frame() { engine.Frame(1.0f / 60.0f); }
  // A press runs no frame, so whatever is redrawn per frame keeps its old text and flags until
  // Frame() is called.
  void Press(engine::Button* button) { engine.Click(button->gameObject()); }
  void Tap() { Press(tap); }
  void Buy() { Press(finance->buyButton); }
  void NextMode() { Press(modeButton); }
  void NextLevel() { Press(balance->nextLevelButton); }

  // Static, so beforeWake can use them while the rig is still being constructed. They ask the
  // service on each call instead of keeping a record from before the store was cleared.
  static std::shared_ptr<model::ModelMoney> Money() { return services::StorageService::Money(); }
  static std::shared_ptr<model::ModelPrestige> Prestige() { return services::StorageService::Prestige(); }
  static std::shared_ptr<model::ModelUpgrades> Upgrades() { return services::StorageService::Upgrades(); }

  // Lines the engine logged for hooks and presses that threw.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    // rfind from position 0 can match only at the start, so a line that has these words further
    // along is not counted.
    for (const auto& line : engine.log().lines())
      if (line.rfind("Exception in ", 0) == 0) out.push_back(line);
    return out;
  }

  engine::Engine engine;
  // Plain pointers into the loaded scene, not owned by the rig. Build sets them again on each
  // load, so a copy taken earlier must not be used after a reload. Loading happens in the
  // constructor body, after these null initialisers have run; earlier, they would erase what Build
  // stored.
  core::GameEvents* hub = nullptr;
  LevelInfo* info = nullptr;
  BuyModule* buy = nullptr;
  FinanceController* finance = nullptr;
  BalanceManager* balance = nullptr;
  PrestigeController* prestige = nullptr;
  ui::ConfirmDialog* dialog = nullptr;
  engine::Button* tap = nullptr;
  engine::Button* lieTap = nullptr;
  engine::Button* modeButton = nullptr;

 private:
  void Build(engine::Scene& scene, const Tables& t) {
    auto label = [&scene](engine::GameObject& parent, std::string name) -> engine::Text& {
      return scene.CreateObject(std::move(name), &parent).AddComponent<engine::Text>();
    };
    auto button = [&scene](engine::GameObject& parent, std::string name) -> engine::Button& {
      return scene.CreateObject(std::move(name), &parent).AddComponent<engine::Button>();
    };
    // The hub sits on an object of its own outside the "Clicker" root, created ahead of the
    // components that listen to it.
    hub = &scene.CreateObject("Hub").AddComponent<core::GameEvents>();
    engine::GameObject& root = scene.CreateObject("Clicker");

    info = &root.AddComponent<LevelInfo>();
    // Rows are numbered and named by index, so a test can tell from the text which row was read:
    // the default goal 1000 is row 2, "Level 2".
    for (std::size_t i = 0; i < t.goals.size(); ++i) {
      LevelGoals row;
      row.level = static_cast<std::int32_t>(i);
      row.name = "Level " + std::to_string(i);
      row.goal = t.goals[i];
      info->upgrades.push_back(row);
    }
    info->handStealMults = t.handStealMults;

    engine::GameObject& buyObject = scene.CreateObject("Buy", &root);
    buy = &buyObject.AddComponent<BuyModule>();
    buy->amountsToBuy = t.amountsToBuy;
    buy->namesForButton = t.namesForButton;
    LONGHAUL_WIRE(scene, *buy, multTextButton, label(buyObject, "MultButton"));
    LONGHAUL_WIRE(scene, *buy, multTextAss, label(buyObject, "MultAss"));
    LONGHAUL_WIRE(scene, *buy, buttonText, label(buyObject, "ModeCaption"));
    modeButton = &button(buyObject, "Mode");
    LONGHAUL_BIND_CLICK(scene, *modeButton, *buy, ClickOnModuleButton);

    engine::GameObject& financeObject = scene.CreateObject("Finance", &root);
    finance = &financeObject.AddComponent<FinanceController>();
    // handMult lasts at most until the next Upgraded event, which replaces it with the
    // handStealMults entry for the stored level, 5 for level 2 of the defaults.
    finance->baseCost = t.baseCost;
    finance->handMult = t.handMult;
    finance->handLieMult = t.handLieMult;
    LONGHAUL_WIRE(scene, *finance, buyButton, button(financeObject, "BuyButton"));
    LONGHAUL_BIND_CLICK(scene, *finance->buyButton, *finance, UpgradeButton);
    LONGHAUL_WIRE(scene, *finance, buttonIncomeText, label(financeObject, "Income"));
    LONGHAUL_WIRE(scene, *finance, upgradeCostText, label(financeObject, "Price"));
    tap = &button(financeObject, "Tap");
    LONGHAUL_BIND_CLICK(scene, *tap, *finance, AddMoney);
    lieTap = &button(financeObject, "LieTap");
    LONGHAUL_BIND_CLICK(scene, *lieTap, *finance, AddLies);

    engine::GameObject& balanceObject = scene.CreateObject("Balance", &root);
    balance = &balanceObject.AddComponent<BalanceManager>();
    LONGHAUL_WIRE(scene, *balance, moneyText, label(balanceObject, "Money"));
    LONGHAUL_WIRE(scene, *balance, liesText, label(balanceObject, "Lies"));
    LONGHAUL_WIRE(scene, *balance, fearText, label(balanceObject, "Fear"));
    LONGHAUL_WIRE(scene, *balance, assistantCountText, label(balanceObject, "Assistants"));
    LONGHAUL_WIRE(scene, *balance, buttonLevelText, label(balanceObject, "ButtonLevel"));
    LONGHAUL_WIRE(scene, *balance, levelNameText, label(balanceObject, "LevelName"));
    LONGHAUL_WIRE(scene, *balance, levelGoalText, label(balanceObject, "LevelGoal"));
    LONGHAUL_WIRE(scene, *balance, levelCurrentValuesText, label(balanceObject, "LevelCurrent"));
    LONGHAUL_WIRE(scene, *balance, progressBar, scene.CreateObject("Bar", &balanceObject).AddComponent<engine::Image>());
    LONGHAUL_WIRE(scene, *balance, nextLevelButton, button(balanceObject, "NextLevel"));
    LONGHAUL_BIND_CLICK(scene, *balance->nextLevelButton, *balance, NextLevelButtonPress);
    // Starts hidden, since a new game has stolen nothing; reaching the next goal brings it up.
    balance->nextLevelButton->gameObject().SetActive(false);

    engine::GameObject& prestigeObject = scene.CreateObject("Prestige", &root);
    prestige = &prestigeObject.AddComponent<PrestigeController>();
    LONGHAUL_WIRE(scene, *prestige, prestigeButton, button(prestigeObject, "PrestigeButton"));
    LONGHAUL_BIND_CLICK(scene, *prestige->prestigeButton, *prestige, AskPrestige);
    LONGHAUL_WIRE(scene, *prestige, prestigeText, label(prestigeObject, "Preview"));
    LONGHAUL_WIRE(scene, *prestige, globalValueText, label(prestigeObject, "Current"));

    // Only the message is wired, so a test can follow a prestige as far as the question and not
    // confirm it. The object starts inactive, which leaves the dialog closed until AskPrestige
    // opens it.
    engine::GameObject& dialogObject = scene.CreateObject("Dialog");
    dialog = &dialogObject.AddComponent<ui::ConfirmDialog>();
    LONGHAUL_WIRE(scene, *dialog, messageText, label(dialogObject, "Message"));
    dialogObject.SetActive(false);
  }
};

}  // namespace longhaul::clicker::testing
