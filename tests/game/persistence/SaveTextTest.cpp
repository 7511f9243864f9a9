/*
 * Checks that the save files of a game survive the trip into one line of text and back, and that
 * text which cannot be a good save is refused with a message that says why. The tests build
 * records with PlayedRecords, turn them into files with FilesOf and into text with Encode, then
 * hand that text, whole or altered, to Decode or DecodeForImport. Each test has an engine object
 * alive before it makes its records.
 */
#include "game/persistence/SaveText.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/Engine.h"
#include "game/core/Models.h"
#include "game/core/StorageService.h"
#include "game/persistence/SaveCodec.h"

namespace longhaul::services {
namespace {

// Records as a long game leaves them: a price grown to infinity, a NaN, an array of six levels.
std::vector<std::shared_ptr<model::Record>> PlayedRecords() {
  // The list keeps the order of StorageService::Slots(), and the indices in this file rest on it:
  // 0 is ModelMoney, 1 ModelPrestige, 3 ModelUpgrades and 4 ModelStuff. If the slots change
  // places, the casts give null pointers and these indices must change too.
  std::vector<std::shared_ptr<model::Record>> records;
  for (const StorageService::Slot& slot : StorageService::Slots()) records.push_back(slot.makeDefault());
  auto money = std::dynamic_pointer_cast<model::ModelMoney>(records[0]);
  std::dynamic_pointer_cast<model::ModelStuff>(records[4])->SetEngineCost(std::numeric_limits<double>::infinity());
  money->SetSpeed(std::numeric_limits<float>::quiet_NaN());
  auto upgrades = std::dynamic_pointer_cast<model::ModelUpgrades>(records[3]);
  upgrades->SetUpgradeLevels(std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3, 4, 5, 6}));
  return records;
}

TEST(SaveText, RoundTripsTheFiveFilesByteForByte) {
  engine::Engine engine;
  const SaveText::Files files = SaveText::FilesOf(PlayedRecords());
  const std::string text = SaveText::Encode(files);
  ASSERT_EQ(text.rfind("LH1:", 0), 0u);
  EXPECT_EQ(text.find_first_of(" \n\r\t"), std::string::npos) << "one line, nothing to break when pasted";
  const SaveText::Decoded decoded = SaveText::Decode("  " + text + "\r\n");
  EXPECT_EQ(decoded.files, files);
  ASSERT_EQ(decoded.records.size(), 5u);
  // Encoding the decoded records again compares bytes, which also covers the NaN speed; a
  // comparison of the values would fail there, since a NaN is not equal to itself.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(SaveCodec::Encode(*decoded.records[i]), files[i]) << i;
}

// What editors and mail do to a long line: a byte-order mark in front, the line wrapped at 76
// columns with either line end, indented. The checksum still decides.
TEST(SaveText, AByteOrderMarkAndLineBreaksInsideTheTextAreIgnored) {
  engine::Engine engine;
  const SaveText::Files files = SaveText::FilesOf(PlayedRecords());
  const std::string text = SaveText::Encode(files);
  const auto wrapped = [&](const std::string& lineEnd, const std::string& indent) {
    std::string out;
    // The last piece is simply shorter: 200 characters give lines of 76, 76 and 48.
    for (std::size_t i = 0; i < text.size(); i += 76) out += indent + text.substr(i, 76) + lineEnd;
    return out;
  };
  for (const std::string& reformatted :
       {"\xEF\xBB\xBF" + text, wrapped("\n", ""), wrapped("\r\n", "  "), "\xEF\xBB\xBF" + wrapped("\n", "\t")}) {
    EXPECT_EQ(SaveText::Decode(reformatted).files, files) << reformatted.substr(0, 90);
  }
  std::string damaged = wrapped("\n", "");
  // With its line end each wrapped line takes 77 characters, so index 200 is 46 into the third
  // line and hits the text itself, not an ignored break.
  damaged[200] = damaged[200] == 'A' ? 'B' : 'A';
  EXPECT_THROW(SaveText::Decode(damaged), SaveTextError);
  EXPECT_THROW(SaveText::Decode("\xEF\xBB\xBF\xEF\xBB\xBF" + text), SaveTextError) << "one mark, not two";
}

TEST(SaveText, RefusesWhatDoesNotDecodeAndSaysWhy) {
  engine::Engine engine;
  SaveText::Files files = SaveText::FilesOf(PlayedRecords());
  const std::string good = SaveText::Encode(files);
  std::string flipped = good;
  // Index 40 is past the four characters of the prefix. Swapping one letter for another keeps the
  // text well formed, so that the checksum is what refuses it.
  flipped[40] = flipped[40] == 'A' ? 'B' : 'A';
  SaveText::Files badStuff = files;
  badStuff[4].resize(100);  // a file cut short, with its container intact
  // Values that decode but that no game reaches, and would stay broken once loaded.
  std::vector<std::shared_ptr<model::Record>> broken = PlayedRecords();
  std::dynamic_pointer_cast<model::ModelMoney>(broken[0])->SetMoney(-std::numeric_limits<double>::infinity());
  const std::string minusInfinity = SaveText::Encode(SaveText::FilesOf(broken));
  // A fresh set, so that the infinite debt of the case before is not in this one as well.
  broken = PlayedRecords();
  std::dynamic_pointer_cast<model::ModelPrestige>(broken[1])->SetLevel(-3);
  const std::string negativeLevel = SaveText::Encode(SaveText::FilesOf(broken));
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"", "does not start with \"LH1:\""},
      {"XX1:" + good.substr(4), "does not start with \"LH1:\""},
      {good.substr(0, good.size() - 3), "damaged"},
      {good.substr(0, 60) + good.substr(64), "damaged"},
      {flipped, "checksum does not match"},
      {"LH1:!!!!", "characters a save text never has"},
      {"LH1:" + std::string(64, 'A'), "container is not a save"},
      {SaveText::Encode(badStuff), "the file of ModelStuff does not decode: "},
      {minusInfinity, "the file of ModelMoney holds a value no game reaches: ModelMoney._money is -Infinity"},
      {negativeLevel, "the file of ModelPrestige holds a value no game reaches: ModelPrestige._level is -3"},
  };
  for (const Case& c : cases) {
    try {
      SaveText::DecodeForImport(c.text);
      // Reached only if nothing was thrown. The catch takes SaveTextError alone, so an exception
      // of another type fails the test too.
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 40);
    } catch (const SaveTextError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace longhaul::services
