#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Published.h"

namespace longhaul::engine {
class Button;
class Text;
class Toggle;
}  // namespace longhaul::engine

namespace longhaul::core {
struct SettingRow;
}

namespace longhaul::ui {

// The one dialog through which every operation that throws progress away passes (reset,
// prestige, leap). The control that wants the operation opens it with a text saying what is
// lost and what is kept; only the confirm button runs the operation.
class ConfirmDialog final : public engine::Component, public engine::Published<ConfirmDialog> {
  LONGHAUL_COMPONENT(ConfirmDialog)
 public:
  engine::Text* messageText = nullptr;
  engine::Button* confirmButton = nullptr;
  engine::Button* cancelButton = nullptr;
  // "Don't ask again", shown with the questions a setting may skip (the prestige's and the
  // leap's, see AskFirstSetting); optional. Ticked and confirmed, it turns that setting off,
  // after which that operation runs without the question. The reset always asks.
  engine::Toggle* dontAskAgainToggle = nullptr;

  void Awake() override;

  // Shows the dialog; a question still open is replaced by this one.
  void Ask(std::string message, std::function<void()> onConfirm);
  void Confirm();
  void Cancel();
  bool IsOpen() const;

  // The standard questions, for the controls of every mode.
  void AskReset();
  // whatIsKept is added to the text, e.g. the multiplier the prestige will give; reason names
  // the restore point kept before it ("prestige", "leap").
  void AskPrestige(const std::string& whatIsKept, std::string_view reason = "prestige");

  static const char* const kResetMessage;
  static const char* const kPrestigeMessage;
  // The first line of the leap's question, in place of the prestige's.
  static const char* const kLeapTitle;

 private:
  void ShowDontAskAgain(bool shown);
  std::function<void()> onConfirm_;
  // The switch the open question asks under, which "Don't ask again" turns off.
  const core::SettingRow* askFirst_ = nullptr;
};

}  // namespace longhaul::ui
