#include "scene/persistence/PersistenceBuilder.h"

#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/VisualKeys.h"
#include "game/ui/ConfirmDialog.h"
#include "game/persistence/GameDataLoader.h"
#include "game/ui/SettingsPanel.h"
#include "scene/SceneContext.h"
#include "scene/Wiring.h"
#include "scene/Widgets.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

using engine::GameObject;


void BuildPersistenceObjects(SceneContext& ctx) {
  engine::Scene& scene = ctx.scene;

  // First component of the first object: it loads before anything else wakes.
  auto& loader = ctx.persistenceRoot.AddComponent<services::GameDataLoader>();

  engine::GameObject& settingsRoot = scene.CreateObject("Settings", &ctx.overlay);
  auto& settings = settingsRoot.AddComponent<ui::SettingsPanel>();
  // A gear at the right end of the window's tab bar.
  engine::Button& open = ButtonWithCaption(scene, settingsRoot, "SettingsButton", {}, {1828, 1900, 996, 1068}, "Settings", 40);
  open.gameObject().visual = visual::kSettingsButton;
  LONGHAUL_BIND_CLICK(scene, open, settings, Open);

  engine::GameObject& panel = scene.CreateObject("Panel", &settingsRoot);
  panel.rect = engine::Rect{460, 1460, 90, 970};
  // The window adds its own rows (sound, fullscreen, autosave, notation, the question before a
  // prestige, the save as text, restore points, the save folder) between the title and the buttons.
  panel.visual = visual::kSettingsPanel;
  LONGHAUL_WIRE(scene, settings, panel, panel);
  Label(scene, panel, "Title", {}, {560, 1360, 880, 950}, "Settings", 56);
  engine::Button& reset = ButtonWithCaption(scene, panel, "ResetButton", {}, {520, 940, 120, 200}, "Reset game", 40);
  reset.gameObject().visual = visual::kButtonStop;
  LONGHAUL_BIND_CLICK(scene, reset, settings, AskReset);
  engine::Button& close = ButtonWithCaption(scene, panel, "CloseButton", {}, {980, 1400, 120, 200}, "Close", 40);
  close.gameObject().visual = visual::kCloseButton;
  LONGHAUL_BIND_CLICK(scene, close, settings, Close);
  panel.SetActive(false);

  engine::GameObject& dialogObject = scene.CreateObject("ConfirmDialog", &ctx.overlay);
  dialogObject.rect = engine::Rect{460, 1460, 240, 840};
  dialogObject.visual = visual::kDialog;
  auto& dialog = dialogObject.AddComponent<ui::ConfirmDialog>();
  engine::Text& message = Label(scene, dialogObject, "Message", {}, {500, 1420, 460, 820}, "");
  message.gameObject().visual = visual::kDialogMessage;
  LONGHAUL_WIRE(scene, dialog, messageText, message);
  engine::Button& confirm = ButtonWithCaption(scene, dialogObject, "ConfirmButton", {}, {520, 920, 280, 380}, "Confirm", 40);
  confirm.gameObject().visual = visual::kButtonStop;
  LONGHAUL_WIRE(scene, dialog, confirmButton, confirm);
  LONGHAUL_BIND_CLICK(scene, confirm, dialog, Confirm);
  // The confirm button is the only control that reaches these two, through the question the
  // dialog holds; the bindings record that for addressing and add no second way to run them.
  scene.BindClick(confirm, loader, "Reset", [] {});
  scene.BindClick(confirm, loader, "Prestige", [] {});
  engine::Button& cancel = ButtonWithCaption(scene, dialogObject, "CancelButton", {}, {1000, 1400, 280, 380}, "Cancel", 40);
  cancel.gameObject().visual = visual::kCloseButton;
  LONGHAUL_WIRE(scene, dialog, cancelButton, cancel);
  LONGHAUL_BIND_CLICK(scene, cancel, dialog, Cancel);
  // Between the question and the buttons, inside the card.
  GameObject& dontAsk = Place(scene, dialogObject, "DontAskAgain", {}, {660, 1260, 392, 448});
  dontAsk.AddComponent<engine::Text>().text = "Don't ask again";
  dontAsk.visual = visual::kCheckbox;
  LONGHAUL_WIRE(scene, dialog, dontAskAgainToggle, dontAsk.AddComponent<engine::Toggle>());
  dontAsk.SetActive(false);
  dialogObject.SetActive(false);
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
