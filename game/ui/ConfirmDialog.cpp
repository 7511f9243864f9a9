/*
 * Keeps at most one pending question. Ask stores the operation and shows its text, Confirm runs
 * that operation, and Cancel drops it. AskReset and AskPrestige build the standard questions on
 * top of Ask and pass the work to GameDataLoader. When the player's setting for the operation is
 * 0, AskPrestige runs it at once and leaves the dialog alone.
 */
#include "game/ui/ConfirmDialog.h"

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "game/core/PlayerSettings.h"
#include "game/core/SettingRows.h"
#include "game/persistence/GameDataLoader.h"

namespace longhaul::ui {

const char* const ConfirmDialog::kResetMessage =
    "Start a new game?\nEverything in this game is lost: money, car and garage, clicker levels and "
    "prestige, ship, research and lifetime distance.\nA restore point of it is kept first: Settings, "
    "Restore points brings it back.";
const char* const ConfirmDialog::kLeapTitle = "Leap?";
const char* const ConfirmDialog::kPrestigeMessage =
    "Prestige?\nLost: money, car and garage upgrades, clicker level, ship voyage, research and "
    "missions.\nKept: the ship's lifetime distance, which sets the new research bonus.";

void ConfirmDialog::Awake() { Publish(this); }

void ConfirmDialog::Ask(std::string message, std::function<void()> onConfirm) {
  LONGHAUL_WIRED(messageText).text = std::move(message);
  onConfirm_ = std::move(onConfirm);
  askFirst_ = nullptr;
  ShowDontAskAgain(false);
  gameObject().SetActive(true);
}

void ConfirmDialog::ShowDontAskAgain(bool shown) {
  if (dontAskAgainToggle == nullptr) return;
  // Cleared on showing as well as on hiding, so a tick left from an earlier question cannot count
  // for the next one.
  dontAskAgainToggle->SetIsOnWithoutNotify(false);
  dontAskAgainToggle->gameObject().SetActive(shown);
}

void ConfirmDialog::Confirm() {
  // Taken first: the operation may reload the scene and with it destroy this dialog.
  std::function<void()> operation = std::move(onConfirm_);
  // A moved-from std::function holds an unspecified value; the explicit null makes a second
  // Confirm run nothing.
  onConfirm_ = nullptr;
  // "Don't ask again" answers only the question it was shown with.
  if (askFirst_ != nullptr && dontAskAgainToggle != nullptr && dontAskAgainToggle->isOn())
    core::PlayerSettingsStore::Current().Change([row = askFirst_](core::PlayerSettings& s) { row->set(s, 0); });
  askFirst_ = nullptr;
  gameObject().SetActive(false);
  if (operation) operation();
}

void ConfirmDialog::Cancel() {
  onConfirm_ = nullptr;
  gameObject().SetActive(false);
}

bool ConfirmDialog::IsOpen() const { return gameObject().activeSelf() && onConfirm_ != nullptr; }

void ConfirmDialog::AskReset() {
  Ask(kResetMessage, [this] { InScene(services::GameDataLoader::instance).Reset(); });
}

void ConfirmDialog::AskPrestige(const std::string& whatIsKept, std::string_view reason) {
  // The reason is copied into the lambda because the view's text may be gone by the time the
  // player confirms.
  auto operation = [this, reason = std::string(reason)] { InScene(services::GameDataLoader::instance).Prestige(reason); };
  const bool leap = reason == "leap";
  // The player's switch for this operation; without one it always asks.
  const core::SettingRow* askFirst = core::AskFirstSetting(reason);
  if (askFirst != nullptr && askFirst->Get(core::PlayerSettingsStore::Current().get()) == 0) {
    operation();
    return;
  }
  std::string message = kPrestigeMessage;
  // The question names what the player pressed; what is lost and kept is the same.
  if (leap) message.replace(0, message.find('\n'), kLeapTitle);
  if (!whatIsKept.empty()) message += "\n" + whatIsKept;
  Ask(std::move(message), std::move(operation));
  // Must follow Ask, which clears askFirst_ and hides the toggle for questions without a setting.
  askFirst_ = askFirst;
  ShowDontAskAgain(askFirst != nullptr);
}

}  // namespace longhaul::ui
