/*
 * Checks the table of player settings through its rows: one test walks the whole table for
 * clashes, the other two fetch single rows with FindSetting and push values through them. A value
 * comes in as JSON, passes FromJson and set, or Assign for a text, lands in a PlayerSettings and
 * must come out of ToJson unchanged. Both of those tests keep one PlayerSettings across their
 * loops and read what was left in it, so the order of the sample values matters.
 */
#include "game/core/SettingRows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/Notation.h"

namespace longhaul::core {
namespace {

// What a new row can get wrong without any other test noticing: a key two rows share, a
// fallback read before it is set, steps outside the bounds a change keeps, names the rules
// spell differently.
TEST(SettingRows, EachRowIsWhollyItsOwnAndAgreesWithTheRulesThatReadIt) {
  std::set<std::string> fields, fileKeys, questions;
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.field));
    EXPECT_TRUE(fields.emplace(row.field).second) << "a field has one row";
    if (!row.fileKey.empty()) {
      EXPECT_TRUE(fileKeys.emplace(row.fileKey).second) << "a file key has one row";
    }
    if (!row.asksBefore.empty()) {
      EXPECT_EQ(row.kind, SettingKind::Switch);
      EXPECT_TRUE(questions.emplace(row.asksBefore).second) << "one switch per question";
    }
    // The set holds the keys of the rows walked so far, so a fallback key that belongs to a later
    // row fails here.
    if (!row.fileFallback.empty()) {
      EXPECT_TRUE(fileKeys.contains(std::string(row.fileFallback))) << "read before this one";
    }
    if (row.kind == SettingKind::Choice) {
      EXPECT_FALSE(row.choices.empty());
    }
    for (int step : row.steps) {
      EXPECT_GE(step, row.min);
      EXPECT_LE(step, row.max);
    }
  }
  const SettingRow& notation = *FindSetting("notation");
  // The position in choices is cast to the enum, so the choices must stand in the enum's order;
  // swapping two would make a position stand for another style.
  for (std::size_t i = 0; i < notation.choices.size(); ++i)
    EXPECT_EQ(notation.choices[i].name, Notation::NameOf(static_cast<NotationStyle>(i)));
}

TEST(SettingRows, ValuesGoThroughTheirJsonFormAndAWrongOneIsRefused) {
  PlayerSettings s;
  struct Case {
    const char* field;
    nlohmann::json good;
    nlohmann::json bad;
  };
  // The bad values are near misses: 3601 and 319 are whole numbers out of range, 0.5 is not whole,
  // 1 is not a bool, and "Engineering" differs from the good name in its capital alone.
  const Case cases[] = {
      {"muted", true, 1},
      {"autosaveSeconds", 120, 3601},
      {"autosaveSeconds", 1, 0.5},
      {"notation", "engineering", "Engineering"},
      {"lastTab", "clicker", 2},
      {"windowWidth", 320, 319},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const SettingRow& row = *FindSetting(c.field);
    const std::optional<int> value = row.FromJson(c.good);
    ASSERT_TRUE(value);
    row.set(s, *value);
    EXPECT_EQ(row.ToJson(s), c.good);
    EXPECT_EQ(row.FromJson(c.bad), std::nullopt);
  }
  EXPECT_EQ(FindSetting("notation")->Refusal("notation"),
            R"("notation" is one of "letters", "scientific", "engineering")");
  // The loop left its last good values in s: autosaveSeconds went from 120 to 1, and notation to
  // engineering.
  EXPECT_EQ(FindSetting("autosaveSeconds")->ValueCaption(s), "1 s");
  EXPECT_EQ(FindSetting("notation")->ValueCaption(s), "Engineering");
  // This compares addresses, so both lookups must hand out the same row object, not copies.
  EXPECT_EQ(AskFirstSetting("leap"), FindSetting("askBeforeLeap"));
  EXPECT_EQ(AskFirstSetting("reset"), nullptr) << "the reset always asks";
}

// The text kind, through the sync server's row: what the file and the console give it either
// becomes the value as it came or is refused with the reason, and a refusal leaves the value.
TEST(SettingRows, ATextIsTakenAsItCameOrRefusedWithItsReason) {
  const SettingRow& row = *FindSetting("syncServer");
  ASSERT_EQ(row.kind, SettingKind::Text);
  PlayerSettings s;
  // The last address stays in s and is what the refusals below are checked against, so a new one
  // belongs before it.
  for (const char* good : {"http://127.0.0.1:8787", "https://sync.example.org", "http://[::1]:8787/", "http://host/longhaul"}) {
    SCOPED_TRACE(good);
    // An empty reason means the value was taken.
    EXPECT_EQ(row.Assign(s, good, "syncServer"), "");
    EXPECT_EQ(row.ToJson(s), good);
  }
  struct Refused {
    nlohmann::json value;
    const char* reason;
  };
  const Refused refused[] = {
      {8787, R"("syncServer" must be a text of at most 200 characters)"},
      {"ftp://host", R"("syncServer": the server address must start with http:// or https://)"},
      {"file:///etc/passwd", R"("syncServer": the server address must start with http:// or https://)"},
      {"127.0.0.1:8787", R"("syncServer": the server address must start with http:// or https://)"},
      {"http://", R"("syncServer": the server address names no host)"},
      {"http://:8787", R"("syncServer": the server address names no host)"},
      {"http://me:pw@evil.example", R"("syncServer": the server address must not hold a name or a password)"},
      {"http://a b", R"("syncServer": the server address holds a space or a control character)"},
      {"http://host\n", R"("syncServer": the server address holds a space or a control character)"},
      {"http://host:99999", R"("syncServer": the server address's port must be a number from 1 to 65535)"},
      {"http://host:", R"("syncServer": the server address's port must be a number from 1 to 65535)"},
      {"http://host/?token=1", R"("syncServer": the server address must not hold a query or a fragment)"},
      {"http://" + std::string(300, 'a'), R"("syncServer": it is longer than 200 characters)"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.value.dump());
    EXPECT_EQ(row.Assign(s, r.value, "syncServer"), r.reason);
    EXPECT_EQ(s.syncServer, "http://host/longhaul") << "a refusal changes nothing";
  }
}

}  // namespace
}  // namespace longhaul::core
