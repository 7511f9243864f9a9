/*
 * Builds the save-data loader, the settings button with its panel, and the confirm dialog. The
 * loader goes on the persistence root, while the other two hang under the overlay. Each component
 * is created before the controls that call it, its fields are then wired to the child objects, and
 * the panel and dialog are switched off once complete. Click handlers hold references to the
 * components, so these must stay in place as long as the bindings can run.
 */
#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "game/persistence/ConfirmDialog.h"
#include "game/persistence/GameDataLoader.h"
#include "game/persistence/SettingsPanel.h"
#include "scene/SceneContext.h"
#include "scene/SceneParts.h"

namespace longhaul::scene {

namespace {

// The rectangle order is xMin, xMax, yMin, yMax. Only the rectangle is set here, not a position,
// and callers give children coordinates in the same range as their parent's: the title's 600 to
// 1320 lies within the panel's 560 to 1360.
engine::GameObject& MakeLabel(engine::Scene& scene, engine::GameObject& parent, std::string name,
                              std::string text, engine::Rect rect, int fontSize = 40) {
  engine::GameObject& object = scene.CreateObject(std::move(name), &parent);
  object.rect = rect;
  auto& label = object.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  return object;
}

// Text and button share one object, so the caption and the button have the same rectangle.
engine::Button& MakeButton(engine::Scene& scene, engine::GameObject& parent, std::string name,
                           std::string caption, engine::Rect rect) {
  engine::GameObject& object = MakeLabel(scene, parent, std::move(name), std::move(caption), rect);
  return object.AddComponent<engine::Button>();
}

}  // namespace

void BuildPersistenceObjects(SceneContext& ctx) {
  engine::Scene& scene = ctx.scene;

  // First component of the first object: it loads before anything else wakes.
  auto& loader = ctx.persistenceRoot.AddComponent<services::GameDataLoader>();

  engine::GameObject& settingsRoot = scene.CreateObject("Settings", &ctx.overlay);
  auto& settings = settingsRoot.AddComponent<services::SettingsPanel>();
  // This button hangs on the settings root, not on the panel, so it stays active when the panel is
  // switched off.
  engine::Button& open = MakeButton(scene, settingsRoot, "SettingsButton", "Settings", {1700, 1900, 980, 1060});
  scene.BindClick(open, settings, "Open", [&settings] { settings.Open(); });

  engine::GameObject& panel = scene.CreateObject("Panel", &settingsRoot);
  panel.rect = engine::Rect{560, 1360, 290, 790};
  // Wire takes the field name as text, so the string must be kept equal to the member it fills.
  settings.panel = scene.Wire(settings, "panel", panel);
  MakeLabel(scene, panel, "Title", "Settings", {600, 1320, 700, 770}, 56);
  engine::Button& reset = MakeButton(scene, panel, "ResetButton", "Reset game", {660, 1260, 480, 580});
  scene.BindClick(reset, settings, "AskReset", [&settings] { settings.AskReset(); });
  engine::Button& close = MakeButton(scene, panel, "CloseButton", "Close", {660, 1260, 330, 430});
  scene.BindClick(close, settings, "Close", [&settings] { settings.Close(); });
  panel.SetActive(false);

  // Created after Settings under the same parent, so it comes later in scene order and is drawn
  // above the panel.
  engine::GameObject& dialogObject = scene.CreateObject("ConfirmDialog", &ctx.overlay);
  dialogObject.rect = engine::Rect{460, 1460, 240, 840};
  auto& dialog = dialogObject.AddComponent<services::ConfirmDialog>();
  // The message starts empty; the dialog reaches this text through the field wired next.
  engine::GameObject& message = MakeLabel(scene, dialogObject, "Message", "", {500, 1420, 440, 800});
  // The dereference relies on MakeLabel having just added the Text.
  dialog.messageText = scene.Wire(dialog, "messageText", *message.GetComponent<engine::Text>());
  engine::Button& confirm = MakeButton(scene, dialogObject, "ConfirmButton", "Confirm", {520, 920, 280, 380});
  dialog.confirmButton = scene.Wire(dialog, "confirmButton", confirm);
  scene.BindClick(confirm, dialog, "Confirm", [&dialog] { dialog.Confirm(); });
  // The confirm button is the only control that reaches these two, through the question the
  // dialog holds; the bindings record that for addressing and add no second way to run them.
  scene.BindClick(confirm, loader, "Reset", [] {});
  scene.BindClick(confirm, loader, "Prestige", [] {});
  engine::Button& cancel = MakeButton(scene, dialogObject, "CancelButton", "Cancel", {1000, 1400, 280, 380});
  dialog.cancelButton = scene.Wire(dialog, "cancelButton", cancel);
  scene.BindClick(cancel, dialog, "Cancel", [&dialog] { dialog.Cancel(); });
  // Here the component sits on the very object that is switched off, unlike SettingsPanel, whose
  // own object stays active.
  dialogObject.SetActive(false);
}

}  // namespace longhaul::scene
