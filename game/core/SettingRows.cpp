/*
 * Holds a constant table of the player's settings and the code that steps, prints and parses a
 * value by the kind its row names. A row's get turns a PlayerSettings member into an int, and
 * Next, ValueCaption and ToJson start from that number, while a text travels through getText and
 * setText. JSON comes in through Assign, which has FromJson or TextProblem judge the value before
 * a setter runs. The rows keep no values of their own: the state is the PlayerSettings the caller
 * passes in.
 */
#include "game/core/SettingRows.h"

#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/core/ServerAddress.h"

namespace longhaul::core {

namespace {

// The member is a template argument, so each instance is an ordinary function whose address fits
// the row's plain function pointer and can stand in a constexpr table.
template <auto Member>
int GetField(const PlayerSettings& s) {
  return static_cast<int>(s.*Member);
}

// Writes without a bounds check: a number outside the row's bounds or an index past its choices
// would be stored as it is. Assign gets its number from FromJson first for that reason.
template <auto Member>
void SetField(PlayerSettings& s, int value) {
  using Type = std::remove_cvref_t<decltype(s.*Member)>;
  if constexpr (std::is_same_v<Type, bool>) s.*Member = value != 0;
  else s.*Member = static_cast<Type>(value);
}

template <auto Member>
std::string GetText(const PlayerSettings& s) {
  return s.*Member;
}

template <auto Member>
void SetText(PlayerSettings& s, std::string value) {
  s.*Member = std::move(value);
}

// Stand behind get and set in a text row. Next, ValueCaption and ToJson call Get before they look
// at the kind, so a text row needs a function there too, not a null pointer.
int NoNumber(const PlayerSettings&) { return 0; }
void SetNoNumber(PlayerSettings&, int) {}

std::string ServerAddressProblem(std::string_view address) { return ServerAddress::Problem(address); }

// The row's field: its name and how the row reads and writes it.
#define LONGHAUL_SETTING(member) \
  .field = #member, .get = &GetField<&PlayerSettings::member>, .set = &SetField<&PlayerSettings::member>

// In the order of NotationStyle.
constexpr SettingChoice kNotations[] = {{"letters", "Letters"}, {"scientific", "Scientific"}, {"engineering", "Engineering"}};
// 0 road, 1 space, 2 clicker, as lastTab counts them.
constexpr SettingChoice kTabs[] = {{"road", "Road"}, {"space", "Space"}, {"clicker", "Clicker"}};

using enum SettingKind;

// The order is the settings file's and the panel's.
constexpr SettingRow kRows[] = {
    {LONGHAUL_SETTING(windowWidth), .fileKey = "windowWidth", .kind = Number, .help = "the window's width as it opens",
     .min = 320, .max = 16384},
    {LONGHAUL_SETTING(windowHeight), .fileKey = "windowHeight", .kind = Number, .help = "the window's height as it opens",
     .min = 200, .max = 16384},
    {LONGHAUL_SETTING(muted), .fileKey = "muted", .kind = Switch, .caption = "Sound", .help = "no sound",
     .inConsole = true, .shownOff = true},
    // The window's state more than a choice to keep: --fullscreen asks for it at start.
    {LONGHAUL_SETTING(fullscreen), .kind = Switch, .caption = "Fullscreen", .help = "the window fills the screen"},
    {LONGHAUL_SETTING(batterySaver), .fileKey = "batterySaver", .kind = Switch, .caption = "Battery saver",
     .help = "30 frames a second instead of 60", .inConsole = true},
    {LONGHAUL_SETTING(autosaveSeconds), .fileKey = "autosaveSeconds", .kind = Number, .caption = "Autosave every",
     .help = "seconds of play between saves", .min = PlayerSettings::kMinAutosaveSeconds,
     .max = PlayerSettings::kMaxAutosaveSeconds, .steps = PlayerSettings::kAutosaveChoices, .unit = " s",
     .inConsole = true},
    {LONGHAUL_SETTING(notation), .fileKey = "notation", .kind = Choice, .caption = "Numbers",
     .help = "how large numbers read", .choices = kNotations, .inConsole = true},
    {LONGHAUL_SETTING(askBeforePrestige), .fileKey = "askBeforePrestige", .kind = Switch,
     .caption = "Ask before prestige", .help = "the clicker's prestige asks first", .inConsole = true,
     .asksBefore = "prestige"},
    // A file from before the leap had its own switch: the one switch meant both.
    {LONGHAUL_SETTING(askBeforeLeap), .fileKey = "askBeforeLeap", .kind = Switch, .caption = "Ask before leap",
     .help = "the ship's leap asks first", .inConsole = true, .asksBefore = "leap",
     .fileFallback = "askBeforePrestige"},
    {LONGHAUL_SETTING(lastTab), .fileKey = "tab", .kind = Choice, .help = "the tab the game opens on",
     .choices = kTabs},
    {LONGHAUL_SETTING(showHints), .fileKey = "showHints", .kind = Switch, .caption = "Show hints",
     .help = "first-time hints on each tab; turned on again, every hint shows again", .inConsole = true},
    {LONGHAUL_SETTING(hintsDone), .fileKey = "hintsDone", .kind = Number,
     .help = "the first-time hints done, a bit each (1 drive, 2 thrust, 4 source, 8 research, 16 tap, 32 buy, 64 boost)",
     .min = 0, .max = PlayerSettings::kMaxHintsDone, .inConsole = true},
    // The desktop's; the page syncs with the server it came from. --sync-server overrides it for a run.
    {.field = "syncServer", .get = &NoNumber, .set = &SetNoNumber, .fileKey = "syncServer", .kind = Text,
     .help = "the sync server a link or a code goes to, an http:// or https:// address", .inConsole = true,
     .getText = &GetText<&PlayerSettings::syncServer>, .setText = &SetText<&PlayerSettings::syncServer>,
     .maxLength = ServerAddress::kMaxLength, .check = &ServerAddressProblem, .example = "http://127.0.0.1:8787"},
};

#undef LONGHAUL_SETTING

}  // namespace

// Only works out the next value; storing it is left to the caller.
int SettingRow::Next(const PlayerSettings& s) const {
  const int value = Get(s);
  switch (kind) {
    case SettingKind::Switch: return value == 0 ? 1 : 0;
    // With three choices, index 1 gives 2 and index 2 gives 0.
    case SettingKind::Choice: return choices.empty() ? value : (value + 1) % static_cast<int>(choices.size());
    case SettingKind::Number:
      // Takes the first step above the value, so the steps must be in ascending order. With steps
      // 10, 30 and 60, a value of 45 goes to 60, and 60 finds nothing larger and goes round to 10.
      // The value itself need not be one of the steps.
      for (int step : steps)
        if (step > value) return step;
      return steps.empty() ? value : steps.front();
    case SettingKind::Text: return value;
  }
  return value;
}

// A switch is captioned by its stored value; shownOff plays no part here, so muted reads "on"
// while there is no sound.
std::string SettingRow::ValueCaption(const PlayerSettings& s) const {
  const int value = Get(s);
  switch (kind) {
    case SettingKind::Switch: return value != 0 ? "on" : "off";
    case SettingKind::Choice:
      if (choices.empty()) return {};
      // The setters do not check an index, so one outside the list shows as the first choice
      // instead of reading past the end.
      return std::string(value >= 0 && value < static_cast<int>(choices.size()) ? choices[value].caption
                                                                                : choices.front().caption);
    case SettingKind::Number: return std::to_string(value) + std::string(unit);
    case SettingKind::Text: return getText(s);
  }
  return {};
}

// Gives the form FromJson reads back for a switch, a choice or a number: a choice is written by
// name, so the settings file does not depend on the order of the choices.
nlohmann::json SettingRow::ToJson(const PlayerSettings& s) const {
  const int value = Get(s);
  switch (kind) {
    case SettingKind::Switch: return value != 0;
    case SettingKind::Choice:
      if (choices.empty()) return nullptr;
      return std::string(value >= 0 && value < static_cast<int>(choices.size()) ? choices[value].name
                                                                                : choices.front().name);
    case SettingKind::Number: return value;
    case SettingKind::Text: return getText(s);
  }
  return nullptr;
}

std::optional<int> SettingRow::FromJson(const nlohmann::json& value) const {
  switch (kind) {
    case SettingKind::Switch:
      if (!value.is_boolean()) return std::nullopt;
      return value.get<bool>() ? 1 : 0;
    case SettingKind::Choice:
      if (!value.is_string()) return std::nullopt;
      // The position of the matching name becomes the stored value, which is why a choice list
      // must keep the order of the values it stands for. Names match exactly, capitals included:
      // "letters" is found, "Letters" is not.
      for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].name == value.get_ref<const std::string&>()) return static_cast<int>(i);
      return std::nullopt;
    case SettingKind::Number: {
      // A number with a fraction part is refused even when it is whole: 30 passes, 30.0 does not.
      if (!value.is_number_integer()) return std::nullopt;
      const long long n = value.get<long long>();
      // The bounds are tested on the wide number, before it is narrowed to int. Narrowed first,
      // 4294967616 could turn into 320 and pass as a window width.
      if (n < min || n > max) return std::nullopt;
      return static_cast<int>(n);
    }
    case SettingKind::Text: return std::nullopt;  // not a number: Assign takes it
  }
  return std::nullopt;
}

std::string SettingRow::Refusal(std::string_view key) const {
  const std::string quoted = "\"" + std::string(key) + "\"";
  switch (kind) {
    case SettingKind::Switch: return quoted + " must be true or false";
    case SettingKind::Choice: {
      std::string names;
      // The separator depends on whether names is still empty, so the list reads "road", "space",
      // "clicker" with no comma at either end.
      for (const SettingChoice& c : choices) names += (names.empty() ? "\"" : ", \"") + std::string(c.name) + "\"";
      return quoted + " is one of " + names;
    }
    case SettingKind::Number:
      return quoted + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    case SettingKind::Text: return quoted + " must be a text of at most " + std::to_string(maxLength) + " characters";
  }
  return quoted + " cannot be set";
}

// Length comes first, so a row's check is not run on an overlong text. The length counts bytes,
// and a row without a check accepts whatever fits.
std::string SettingRow::TextProblem(std::string_view text) const {
  if (text.size() > maxLength) return "it is longer than " + std::to_string(maxLength) + " characters";
  return check ? check(text) : std::string();
}

// The setter is the last step on both paths, so a refused value leaves the settings untouched. The
// key is used only in messages, which lets a caller pass the name its user typed or the one in the
// file.
std::string SettingRow::Assign(PlayerSettings& s, const nlohmann::json& value, std::string_view key) const {
  if (kind != SettingKind::Text) {
    const std::optional<int> number = FromJson(value);
    if (!number) return Refusal(key);
    set(s, *number);
    return {};
  }
  if (!value.is_string()) return Refusal(key);
  const std::string& text = value.get_ref<const std::string&>();
  // TextProblem gives a bare reason, so the key is put in front here; Refusal already includes it.
  if (const std::string problem = TextProblem(text); !problem.empty())
    return "\"" + std::string(key) + "\": " + problem;
  setText(s, text);
  return {};
}

std::span<const SettingRow> SettingRows() { return kRows; }

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// does not own it.
const SettingRow* FindSetting(std::string_view field) {
  for (const SettingRow& row : kRows)
    if (row.field == field) return &row;
  return nullptr;
}

const SettingRow* AskFirstSetting(std::string_view operation) {
  // Rows that ask for nothing have an empty asksBefore; without the first test an empty operation
  // would match one of them.
  for (const SettingRow& row : kRows)
    if (!row.asksBefore.empty() && row.asksBefore == operation) return &row;
  return nullptr;
}

}  // namespace longhaul::core
