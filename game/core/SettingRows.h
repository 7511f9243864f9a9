#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/core/PlayerSettings.h"

namespace longhaul::core {

// How the player chooses a setting: a switch is on or off, a choice is one of a few named
// values, a number is a whole number within bounds (the panel steps through a few of them), a
// text is a string of at most maxLength characters that its check accepts.
enum class SettingKind { Switch, Choice, Number, Text };

struct SettingChoice {
  std::string_view name;     // as the settings file and the console write it
  std::string_view caption;  // as the settings panel shows it
};

// One of the player's settings, described once, as the records' fields are: the settings
// file, the console's `settings` command, the settings panel and the questions that ask first
// all read these rows. Adding a setting is a member of PlayerSettings, a row in SettingRows.cpp
// and the code that follows the value.
struct SettingRow {
  std::string_view field;  // the member of PlayerSettings; the console's key
  // The value as a whole number: 0 or 1 for a switch, the index of a choice (a text: always 0).
  int (*get)(const PlayerSettings&);
  void (*set)(PlayerSettings&, int);
  std::string_view fileKey = {};  // its key in the settings file; empty: not kept there
  SettingKind kind = SettingKind::Switch;
  std::string_view caption = {};  // its row in the settings panel; empty: not shown there
  std::string_view help = {};     // what it means, for the console's help
  int min = 0, max = 1;                         // a number's bounds, which every change keeps
  std::span<const int> steps = {};              // a number: the values the panel steps through
  std::span<const SettingChoice> choices = {};  // a choice: its values, in the panel's order
  std::string_view unit = {};                   // a number: after it on the panel ("30 s")
  bool inConsole = false;                       // the console's `settings` reads and sets it
  bool shownOff = false;                        // a switch the panel shows turned round: "Sound" is on while muted is off
  std::string_view asksBefore = {};             // a switch that has this operation ask first ("prestige", "leap")
  std::string_view fileFallback = {};           // a file without fileKey takes this earlier row's value
  // A text: its value, its longest length, why a value is refused (empty: accepted) and a
  // value for the console's help.
  std::string (*getText)(const PlayerSettings&) = nullptr;
  void (*setText)(PlayerSettings&, std::string) = nullptr;
  std::size_t maxLength = 0;
  std::string (*check)(std::string_view) = nullptr;
  std::string_view example = {};

  int Get(const PlayerSettings& s) const { return get(s); }
  // What a tap on the panel's row makes it: the other state, the next choice, the next step
  // (each round again).
  int Next(const PlayerSettings& s) const;
  // The panel's chip: the choice's caption, or the number and its unit.
  std::string ValueCaption(const PlayerSettings& s) const;
  // In the settings file's and the console's form: true or false, the number, the choice's name.
  nlohmann::json ToJson(const PlayerSettings& s) const;
  // The value a JSON form stands for; nullopt when it is of another kind or out of bounds.
  std::optional<int> FromJson(const nlohmann::json& value) const;
  // Why FromJson refused, naming the key: "\"muted\" must be true or false".
  std::string Refusal(std::string_view key) const;
  // Any kind: sets the value a JSON form stands for and returns an empty string, or leaves
  // `s` as it was and returns why the value is refused, naming the key.
  std::string Assign(PlayerSettings& s, const nlohmann::json& value, std::string_view key) const;
  // A text's refusal of `text` (too long, or its check's reason); empty when it is accepted.
  std::string TextProblem(std::string_view text) const;
};

// Every setting, in the order the settings file writes them and the panel shows them.
std::span<const SettingRow> SettingRows();
const SettingRow* FindSetting(std::string_view field);
// The switch that has `operation` ("prestige", "leap") ask first; nullptr when nothing asks.
const SettingRow* AskFirstSetting(std::string_view operation);

}  // namespace longhaul::core
