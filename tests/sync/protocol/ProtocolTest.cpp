/*
 * Checks the message formats and small rules that devices and the sync service share, without a
 * server or database. Save summaries are read out of texts encoded by the game's own SaveText, so
 * a change in either format shows up here. The message tests send bodies through ToJson and Parse,
 * then feed in malformed ones that must end in a ProtocolError. The rest pins device names,
 * pairing codes and the rule for which save may follow which.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>

#include "engine/Engine.h"
#include "game/core/Models.h"
#include "game/core/StorageService.h"
#include "game/persistence/SaveText.h"
#include "sync/protocol/Messages.h"
#include "sync/protocol/PairingCodes.h"
#include "sync/protocol/Revisions.h"
#include "sync/protocol/SaveSummary.h"

namespace longhaul::sync {
namespace {

// A new game's records (whose offline record reads the engine's clock) with the card's figures set.
std::string PlayedText(double money, double roadMetres, double shipKm, std::int32_t level) {
  engine::Engine engine;
  std::vector<std::shared_ptr<model::Record>> records;
  for (const services::StorageService::Slot& slot : services::StorageService::Slots()) records.push_back(slot.makeDefault());
  for (auto& r : records) {
    if (auto m = std::dynamic_pointer_cast<model::ModelMoney>(r)) {
      m->SetMoney(money);
      m->SetDistance(roadMetres);
    }
    if (auto s = std::dynamic_pointer_cast<model::ModelStuff>(r)) s->SetDistance(shipKm);
    // The stored level counts from zero and the summary shows one more, so the 2 passed in below
    // is expected back as 3.
    if (auto p = std::dynamic_pointer_cast<model::ModelPrestige>(r)) p->SetLevel(level);
  }
  return services::SaveText::Encode(services::SaveText::FilesOf(records));
}

TEST(SaveSummary, ReadsTheCardsFiguresWithTheGamesOwnDecoderAndRefusesWhatItRefuses) {
  const std::string text = PlayedText(1500, 12345, 4560, 2);
  const SaveSummary summary = SaveSummary::Of(text);
  // The summary puts road metres before money, while PlayedText takes the money first; hence 12345
  // leads here.
  EXPECT_EQ(summary, (SaveSummary{12345, 1500, 4560, 3}));
  EXPECT_EQ(SaveSummary::FromJson(summary.ToJson()), summary);

  std::string damaged = text;
  // Picking the replacement by what stands there makes sure the character really changes, while
  // the length stays the same.
  damaged[40] = damaged[40] == 'A' ? 'B' : 'A';
  EXPECT_THROW(SaveSummary::Of(damaged), services::SaveTextError);
  EXPECT_THROW(SaveSummary::Of("LH1:"), services::SaveTextError);
  EXPECT_THROW(SaveSummary::Of("{}"), services::SaveTextError);
}

// JSON has no infinity, so the figure goes out as null and comes back as NaN, which equals
// nothing, itself included; the check therefore uses isnan instead of comparing summaries. The
// level one past the largest int32 would overflow, so it stays at that maximum.
TEST(SaveSummary, ANonFiniteFigureTravelsAsNullAndTheTopLevelDoesNotOverflow) {
  const SaveSummary summary = SaveSummary::Of(PlayedText(std::numeric_limits<double>::infinity(), 1, 2,
                                                          std::numeric_limits<std::int32_t>::max()));
  const nlohmann::json json = summary.ToJson();
  EXPECT_TRUE(json["money"].is_null());
  EXPECT_EQ(json["clicker_level"], std::numeric_limits<std::int32_t>::max());
  EXPECT_TRUE(std::isnan(SaveSummary::FromJson(json).money));
}

TEST(Messages, EveryBodyRoundTripsThroughItsJson) {
  const SaveSummary summary{1, 2, 3, 4};
  EXPECT_EQ(NewAccount::Parse(NewAccount{"Desk"}.ToJson()).device, "Desk");
  const AccountGranted granted = AccountGranted::Parse(AccountGranted{7, "abc"}.ToJson());
  EXPECT_EQ(granted.account, 7);
  EXPECT_EQ(granted.token, "abc");
  EXPECT_EQ(PairingCode::Parse(R"({"code":"ABCD-2345","expires_in":600})").expiresIn, 600);
  // The claim carries the code exactly as typed; turning it into its normal form is left to
  // PairingCodes.
  EXPECT_EQ(PairingClaim::Parse(PairingClaim{"abcd 2345", "Phone"}.ToJson()).code, "abcd 2345");
  const SaveBody body = SaveBody::Parse(SaveBody{5, "LH1:x", "Phone", "2027-01-04T03:47:17Z", summary}.ToJson());
  EXPECT_EQ(body.revision, 5);
  EXPECT_EQ(body.savedAt, "2027-01-04T03:47:17Z");
  EXPECT_EQ(body.summary, summary);
  // The unknown key "later" must be ignored, so that a sender with more fields is still
  // understood.
  const SavePut put = SavePut::Parse(R"({"base":0,"text":"LH1:x","device":"Desk","later":true})");
  EXPECT_EQ(put.base, 0);
  EXPECT_EQ(SaveAccepted::Parse(SaveAccepted{9}.ToJson()).revision, 9);
  const History history = History::Parse(History{{{3, "Desk", "t3", summary}, {2, "Phone", "t2", summary}}}.ToJson());
  ASSERT_EQ(history.revisions.size(), 2u);
  EXPECT_EQ(history.revisions[1].device, "Phone");
  EXPECT_EQ(ErrorBody::Parse(ErrorBody{"no"}.ToJson()).error, "no");
}

// The save body writes its text without the JSON library's escaping when it needs none; it must
// come out byte for byte as the library would write it, whatever the text holds.
TEST(Messages, ASaveBodyIsTheSameJsonWhateverItsTextHolds) {
  const SaveSummary summary{1, 2, 3, 4};
  // In turn: a text needing no escapes, one with quotes, a backslash and control characters, a
  // byte order mark, a byte that is not UTF-8, and an empty text.
  for (const std::string& text : {std::string("LH1:QUJD+/=="), std::string("LH1:AB\nCD \"q\" \\ \t"), std::string("\xEF\xBB\xBFLH1:x"),
                                  std::string("LH1:\xff"), std::string()}) {
    const SaveBody body{3, text, "D\u00e9sk", "t", summary};
    // The library sorts object keys, so ToJson has to write them in alphabetical order too. With
    // the replace handler an invalid byte becomes U+FFFD; the default handler would throw.
    const nlohmann::json expected = {{"revision", 3}, {"text", text}, {"device", body.device}, {"saved_at", "t"}, {"summary", summary.ToJson()}};
    EXPECT_EQ(body.ToJson(), expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) << text;
  }
}

TEST(Messages, ABodyThatIsNotTheMessageIsAProtocolError) {
  // The base 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit number but not the
  // signed revision. The last body is a valid object followed by one stray byte.
  for (const char* body : {"", "{", "[]", "null", R"({"text":"LH1:","device":"D"})", R"({"base":"1","text":"LH1:","device":"D"})",
                           R"({"base":1.5,"text":"LH1:","device":"D"})", R"({"base":-1,"text":"LH1:","device":"D"})",
                           R"({"base":18446744073709551615,"text":"LH1:","device":"D"})", R"({"base":1,"text":7,"device":"D"})",
                           "{\"base\":1,\"text\":\"LH1:\",\"device\":\"D\"}\xff"}) {
    EXPECT_THROW(SavePut::Parse(body), ProtocolError) << body;
  }
  EXPECT_THROW(NewAccount::Parse(R"({"device":null})"), ProtocolError);
  EXPECT_THROW(History::Parse(R"({"revisions":[1]})"), ProtocolError);
  // The reason says what is wrong: a base past 64 bits is whole, only too large.
  for (const auto& [body, reason] : {std::pair{R"({"base":99999999999999999999,"text":"LH1:","device":"D"})", "out of range"},
                                     std::pair{R"({"base":1.5,"text":"LH1:","device":"D"})", "not a whole number"}}) {
    try {
      SavePut::Parse(body);
      ADD_FAILURE() << body;
    } catch (const ProtocolError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
}

TEST(Messages, ADeviceNameIsShortPrintableUtf8) {
  EXPECT_NO_THROW(CheckDevice("Desk"));
  EXPECT_NO_THROW(CheckDevice("T\xc3\xa9l\xc3\xa9phone \xf0\x9f\x9a\x97"));
  EXPECT_NO_THROW(CheckDevice(std::string(kMaxDeviceBytes, 'a')));
  // The limit counts bytes and includes kMaxDeviceBytes itself. The explicit length 3 keeps the
  // embedded NUL, where a plain literal would end after "a".
  for (const std::string& bad : {std::string(), std::string(kMaxDeviceBytes + 1, 'a'), std::string("a\nb"), std::string("\xc3"),
                                 std::string("\xff"), std::string("a\0b", 3)}) {
    EXPECT_THROW(CheckDevice(bad), ProtocolError) << bad;
  }
}

TEST(PairingCodes, CodesUseTheUnambiguousAlphabetAndTypedFormsNormalise) {
  std::array<std::uint8_t, PairingCodes::kLength> random{};
  std::set<char> seen;
  // The starts run 0, 8, 16 up to 248, so with at least eight random bytes to a code each of the
  // 256 byte values is used, and the set below sees every character they can yield.
  for (int start = 0; start < 256; start += 8) {
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<std::uint8_t>(start + i);
    const std::string code = PairingCodes::FromRandom(random);
    ASSERT_EQ(code.size(), 9u);
    EXPECT_EQ(code[4], '-');
    for (char c : code) seen.insert(c);
    EXPECT_EQ(PairingCodes::Normalize(code), code.substr(0, 4) + code.substr(5));
  }
  for (char c : {'0', 'O', '1', 'I'}) EXPECT_FALSE(seen.count(c)) << c;
  EXPECT_EQ(PairingCodes::Normalize(" abcd-2345 "), "ABCD2345");
  // These fail for being empty, one short, one long, holding a 0 or an O, and using a separator
  // other than the hyphen.
  for (const char* bad : {"", "ABCD-234", "ABCD-23456", "ABCD-2340", "ABCO-2345", "ABCD_2345"})
    EXPECT_FALSE(PairingCodes::Normalize(bad)) << bad;
}

TEST(Revisions, ASaveContinuesOnlyTheHead) {
  // Being static_asserts, these stop the build when broken, not just the test run. A base behind
  // the head and one ahead of it are both refused.
  static_assert(Continues(kNoRevision, kNoRevision) && NextRevision(kNoRevision) == 1);
  static_assert(Continues(4, 4) && !Continues(3, 4) && !Continues(5, 4));
}

}  // namespace
}  // namespace longhaul::sync
