/*
 * Pins down the binary layout of the save files from both sides. The encoder is compared with
 * known sizes and with bytes laid out by hand, and the decoder gets round trips, every possible
 * truncation, unfamiliar but valid layouts and damaged streams. StreamBuilder writes raw records
 * for streams the encoder does not produce; the offsets used for patching follow from the same
 * layout, so a change to the format means changing both. Decode reports its outcome as a status
 * with a reason and is not expected to throw.
 */
#include "game/persistence/SaveCodec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/ModelInitializer.h"
#include "game/core/Models.h"
#include "game/persistence/Config.h"

namespace longhaul::services {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Status = SaveCodec::Decoded::Status;

// 2026-12-18 08:15:20Z, the moment that the default offline record stores as text.
engine::UtcTime Dec18() { return engine::UtcTime(std::chrono::sys_days{std::chrono::December / 18 / 2026}) + std::chrono::hours(8) + std::chrono::minutes(15) + std::chrono::seconds(20); }

// Hand-built streams, for the layouts the game never writes but must read or refuse.
class StreamBuilder {
 public:
  // The append methods return the builder, so a stream can be written as one chain in file order.
  StreamBuilder& U8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  StreamBuilder& I32(std::int32_t v) {
    // Lowest byte first whatever the machine's byte order: 5 becomes 5, 0, 0, 0 and -1 becomes
    // four 0xFF bytes.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(std::bit_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  StreamBuilder& F64(double v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(std::bit_cast<std::uint64_t>(v) >> (8 * i)));
    return *this;
  }
  StreamBuilder& Text(std::string_view s) {
    // One length byte is enough for texts below 128 bytes. Longer ones need further length bytes,
    // which are added by hand where a test wants them.
    U8(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // 17 bytes: the record kind, then top object 1, header -1 and format version 1.0.
  StreamBuilder& Header() { return U8(0).I32(1).I32(-1).I32(1).I32(0); }
  // Declares the library as id 2, the id that Class() refers to in its last field.
  StreamBuilder& Library(std::string_view name = SaveCodec::kLibraryName) { return U8(12).I32(2).Text(name); }
  // Class record with members given as (name, binary type, primitive type or -1 for none).
  struct M {
    std::string name;
    std::uint8_t binaryType;
    int primitive;
  };
  StreamBuilder& Class(std::string_view className, const std::vector<M>& members) {
    // The members are not written one after another: all names come first, then all binary types,
    // then the primitive types of those that have one. The values follow the library id and are
    // appended by the caller.
    U8(5).I32(1).Text(className).I32(static_cast<std::int32_t>(members.size()));
    for (const M& m : members) Text(m.name);
    for (const M& m : members) U8(m.binaryType);
    for (const M& m : members)
      if (m.primitive >= 0) U8(static_cast<std::uint8_t>(m.primitive));
    return I32(2);
  }
  Bytes b;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class SaveCodecTest : public ::testing::Test {
 protected:
  SaveCodecTest() : engine_(std::make_unique<engine::FakeClock>(Dec18())) {}

  // Needs the fixture's engine, since the default offline record takes its time from the engine's
  // clock.
  static Bytes DefaultFile(const Config::SaveSlot& slot) { return SaveCodec::Encode(*slot.makeDefault()); }
  // The name must belong to an existing slot, because the pointer that FindSlot returns is
  // dereferenced directly.
  static const Config::SaveSlot& Slot(std::string_view record) { return *Config::FindSlot(record); }

  engine::Engine engine_;
};

TEST_F(SaveCodecTest, DefaultRecordsGiveTheStoredFileSizes) {
  const std::vector<std::pair<std::string_view, std::size_t>> sizes{
      {"ModelMoney", 678}, {"ModelPrestige", 237}, {"ModelOffline", 193}, {"ModelUpgrades", 491}, {"ModelStuff", 912}};
  for (const auto& [record, size] : sizes) EXPECT_EQ(DefaultFile(Slot(record)).size(), size) << record;
}

TEST_F(SaveCodecTest, NewGamePrestigeFileMatchesTheStoredLayoutByteForByte) {
  StreamBuilder s;
  s.Header().Library();
  s.U8(5).I32(1).Text("_Main.Model.ModelPrestige").I32(5);
  for (const char* n : {"_level", "_moneyStolen", "_liesLied", "_fearProduced", "_prestigeMult"}) s.Text(n);
  for (int i = 0; i < 5; ++i) s.U8(0);
  s.U8(8).U8(6).U8(6).U8(6).U8(6).I32(2);
  // One int and four doubles in member order, with 1.0 as the default multiplier, then the end
  // record 11.
  s.I32(0).F64(0).F64(0).F64(0).F64(1.0).U8(11);
  // 17 bytes of header, 76 of library, 107 of class record, 36 of values and 1 for the end make
  // 237.
  ASSERT_EQ(s.b.size(), 237u);
  EXPECT_EQ(DefaultFile(Slot("ModelPrestige")), s.b);
  // The tail spelled out, as the stored files hold it.
  const Bytes tail(s.b.end() - 9, s.b.end());
  EXPECT_EQ(tail, (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x0B}));
}

TEST_F(SaveCodecTest, OfflineAndUpgradesFilesHoldTheirTextAndArrayRecords) {
  const Bytes offline = DefaultFile(Slot("ModelOffline"));
  // Counted from the back: 1 end byte and 8 bytes of double follow the 20 bytes of text.
  const std::string text(offline.end() - 9 - 20, offline.end() - 9);
  EXPECT_EQ(text, "2026-12-18 08:15:20Z");
  // BinaryObjectString with object id 3 and a 20-byte text, then the double and the end.
  EXPECT_EQ(Bytes(offline.end() - 9 - 26, offline.end() - 9 - 20), (Bytes{6, 3, 0, 0, 0, 20}));

  const Bytes upgrades = DefaultFile(Slot("ModelUpgrades"));
  // ArraySinglePrimitive: id 3, six elements, Double; then six zeros and the end.
  EXPECT_EQ(Bytes(upgrades.end() - 1 - 48 - 10, upgrades.end() - 1 - 48), (Bytes{15, 3, 0, 0, 0, 6, 0, 0, 0, 6}));
}

// Every field set to a value no factory gives, including the ones that only survive a copy
// bit for bit.
void FillUnusual(model::Record& record) {
  int n = 0;
  for (const model::FieldInfo& f : record.Schema().fields) {
    // n is raised before it is used, so the first field takes index 1 of its table: a float there
    // gets the NaN with payload 0x7FC12345.
    ++n;
    switch (f.type) {
      case model::FieldType::Float: {
        const float values[] = {-0.0f, std::bit_cast<float>(0x7FC12345u), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::denorm_min(), 1.1f};
        f.set(record, values[n % 5]);
        break;
      }
      case model::FieldType::Double: {
        const double values[] = {-0.0, std::bit_cast<double>(0xFFF8000000000123ull), std::numeric_limits<double>::infinity(),
                                 1e308, 0.1 + n};
        f.set(record, values[n % 5]);
        break;
      }
      // Odd positions get the smallest int and even ones a small negative number, so sign and full
      // width are both covered.
      case model::FieldType::Int32: f.set(record, n % 2 ? std::numeric_limits<std::int32_t>::min() : -n); break;
      case model::FieldType::Bool: f.set(record, true); break;
      case model::FieldType::Text: f.set(record, model::Text{"2031-01-02 03:04:05Z"}); break;
      case model::FieldType::DoubleArray:
        // The second element is a signalling NaN, which arithmetic or a conversion could turn into
        // a quiet one; a plain copy of the bits keeps it.
        f.set(record, std::make_shared<std::vector<double>>(std::vector<double>{
                          -0.0, std::bit_cast<double>(0x7FF0000000000001ull), -1e-300, 4, 5, 6}));
        break;
    }
  }
}

TEST_F(SaveCodecTest, EveryRecordReadsBackBitForBit) {
  for (const Config::SaveSlot& slot : Config::Slots()) {
    auto record = slot.schema->makeEmpty();
    FillUnusual(*record);
    const Bytes bytes = SaveCodec::Encode(*record);
    const auto decoded = SaveCodec::Decode(bytes, *slot.schema);
    ASSERT_EQ(decoded.status, Status::Record) << slot.schema->recordName << ": " << decoded.reason;
    // Bytes are compared because a NaN is not equal to itself, so comparing values would fail even
    // on a perfect copy.
    EXPECT_EQ(SaveCodec::Encode(*decoded.record), bytes) << slot.schema->recordName;
  }
  // Spot checks on the values themselves, not only their re-encoding.
  auto money = std::make_shared<model::ModelMoney>();
  FillUnusual(*money);
  auto back = std::static_pointer_cast<model::ModelMoney>(
      SaveCodec::Decode(SaveCodec::Encode(*money), model::ModelMoney::StaticSchema()).record);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back->Fuel()), 0x7FC12345u);
  EXPECT_EQ(back->Speed(), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(std::bit_cast<std::uint64_t>(back->Distance()), 0xFFF8000000000123ull);
  // -0.0 equals 0.0, so the sign bit has to be tested separately.
  EXPECT_TRUE(std::signbit(back->UpgradeMaxSpeed()) && back->UpgradeMaxSpeed() == 0.0);
  auto upgrades = std::make_shared<model::ModelUpgrades>();
  FillUnusual(*upgrades);
  auto levels = std::static_pointer_cast<model::ModelUpgrades>(
                    SaveCodec::Decode(SaveCodec::Encode(*upgrades), model::ModelUpgrades::StaticSchema()).record)
                    ->UpgradeLevels();
  ASSERT_EQ(levels->size(), 6u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>((*levels)[1]), 0x7FF0000000000001ull);
  EXPECT_TRUE(std::signbit((*levels)[0]));
}

TEST_F(SaveCodecTest, NullTextAndMissingArrayAreWrittenAsNullAndReadBack) {
  const model::ModelOffline offline;  // no text
  const model::ModelUpgrades upgrades;  // no array
  const Bytes o = SaveCodec::Encode(offline);
  const Bytes u = SaveCodec::Encode(upgrades);
  // A null is a single byte in place of the 26-byte text record: 193 - 26 + 1 = 168.
  EXPECT_EQ(o.size(), 193u - 26u + 1u);
  // An array takes a 5-byte reference among the members and a 58-byte record after them. One null
  // byte replaces both: 491 - 5 - 58 + 1 = 429.
  EXPECT_EQ(u.size(), 491u - 5u - 58u + 1u);
  auto ro = SaveCodec::Decode(o, model::ModelOffline::StaticSchema());
  auto ru = SaveCodec::Decode(u, model::ModelUpgrades::StaticSchema());
  ASSERT_EQ(ro.status, Status::Record) << ro.reason;
  ASSERT_EQ(ru.status, Status::Record) << ru.reason;
  EXPECT_FALSE(std::static_pointer_cast<model::ModelOffline>(ro.record)->DateTime().has_value());
  EXPECT_EQ(std::static_pointer_cast<model::ModelUpgrades>(ru.record)->UpgradeLevels(), nullptr);
}

TEST_F(SaveCodecTest, EveryTruncationOfEveryFileIsUnreadable) {
  for (const Config::SaveSlot& slot : Config::Slots()) {
    auto record = slot.makeDefault();
    const Bytes full = SaveCodec::Encode(*record);
    // Starts with the empty stream and ends one byte short of the full one, so even a file that
    // lacks just its end byte is refused.
    for (std::size_t n = 0; n < full.size(); ++n) {
      const auto d = SaveCodec::Decode(std::span(full.data(), n), *slot.schema);
      ASSERT_EQ(d.status, Status::Unreadable) << slot.schema->recordName << " cut at " << n;
      ASSERT_FALSE(d.reason.empty());
    }
  }
}

TEST_F(SaveCodecTest, TruncationReasonNamesWhereTheStreamEnds) {
  const Bytes money = DefaultFile(Slot("ModelMoney"));
  // _money is the 20th member; it starts 8 bytes before the last four ints and two doubles.
  const std::size_t moneyEnd = money.size() - 1 - 8 - 8 - 4 * 4;
  // Stops three bytes before the end of _money, so five of its eight bytes are present and the
  // reason must name that member.
  const auto d = SaveCodec::Decode(std::span(money.data(), moneyEnd - 3), model::ModelMoney::StaticSchema());
  EXPECT_EQ(d.reason, "stream ends inside member _money");
  EXPECT_EQ(SaveCodec::Decode({}, model::ModelMoney::StaticSchema()).reason, "the stream is empty");
}

struct Accepted {
  const char* name;
  Bytes stream;
  double money;         // expected _money
  float fuel;           // expected _fuel
};

TEST_F(SaveCodecTest, ReaderAcceptsReorderedMissingAndUnknownMembersAndOtherLibraryVersions) {
  const std::string_view cls = "_Main.Model.ModelMoney";
  std::vector<Accepted> cases;
  {
    StreamBuilder s;  // members in another order, most of them missing
    s.Header().Library().Class(cls, {{"_money", 0, 6}, {"_fuel", 0, 11}});
    // Values follow the order of the members in the stream, not that of the schema. The float goes
    // in as its 32 bits through I32.
    s.F64(42.5).I32(std::bit_cast<std::int32_t>(3.0f)).U8(11);
    cases.push_back({"reordered and partial", s.b, 42.5, 3.0f});
  }
  {
    StreamBuilder s;  // members the record does not know, of every kind save files can hold
    // The unknown members are a 64-bit integer, a text, an int array and a char. Two of them stand
    // before _money, so skipping a wrong number of bytes would spoil the 7 expected there.
    s.Header().Library().Class(cls, {{"_old", 0, 9}, {"_note", 1, -1}, {"_money", 0, 6}, {"_list", 7, 8}, {"_c", 0, 3}});
    // F64(0) merely supplies the eight zero bytes of the integer. The array is a reference to id 4
    // here and its record comes after the class, and the char is one character in two UTF-8 bytes.
    s.F64(0).U8(6).I32(3).Text("hello").F64(7).U8(9).I32(4).U8(0xC3).U8(0xA9);
    s.U8(15).I32(4).I32(2).U8(8).I32(1).I32(2).U8(11);
    cases.push_back({"unknown members skipped", s.b, 7, 0});
  }
  {
    StreamBuilder s;  // same simple library name, another version
    // The part before the first comma is the same as in the game's files; version and key differ
    // and must not matter.
    s.Header().Library("Assembly-CSharp, Version=1.2.3.4, Culture=neutral, PublicKeyToken=abcdef").Class(cls, {{"_money", 0, 6}});
    s.F64(9).U8(11);
    cases.push_back({"other library version", s.b, 9, 0});
  }
  for (const Accepted& c : cases) {
    const auto d = SaveCodec::Decode(c.stream, model::ModelMoney::StaticSchema());
    ASSERT_EQ(d.status, Status::Record) << c.name << ": " << d.reason;
    const auto& m = static_cast<const model::ModelMoney&>(*d.record);
    EXPECT_EQ(m.Money(), c.money) << c.name;
    EXPECT_EQ(m.Fuel(), c.fuel) << c.name;
    // Fields with no member keep the zero of a new record, not a factory default.
    EXPECT_EQ(m.MaxSpeed(), 0.0f) << c.name;
    EXPECT_EQ(m.CashForDistance(), 0.0) << c.name;
  }
}

TEST_F(SaveCodecTest, NullTopObjectGivesAnEmptyValue) {
  StreamBuilder s;
  // Record 10 is a null in the place of the top object. The stream is well formed, so the status
  // is Null and not Unreadable, but there is no record.
  s.Header().U8(10).U8(11);
  const auto d = SaveCodec::Decode(s.b, model::ModelStuff::StaticSchema());
  EXPECT_EQ(d.status, Status::Null) << d.reason;
  EXPECT_EQ(d.record, nullptr);
}

// The reasonPart is looked for inside the full reason, so the wording around it may change.
struct Damaged {
  const char* name;
  Bytes stream;
  const char* reasonPart;
};

TEST_F(SaveCodecTest, DamagedStreamsAreUnreadableWithAReason) {
  const Bytes money = DefaultFile(Slot("ModelMoney"));
  const Bytes prestige = DefaultFile(Slot("ModelPrestige"));
  const Bytes upgrades = DefaultFile(Slot("ModelUpgrades"));
  const std::string_view cls = "_Main.Model.ModelMoney";
  // Works on a copy and overwrites in place, so the length and the offsets of everything behind
  // the patch stay the same.
  auto patched = [](Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
    std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // The header's 17 bytes, then the library's kind, id, length byte and 70-byte name: the class
  // record starts at 93.
  const std::size_t classAt = 17 + 1 + 4 + 1 + 70;  // record kind byte of the class record
  // Past the class record's kind, id, length byte and name: 93 + 6 + 22 = 121.
  const std::size_t countAt = classAt + 1 + 4 + 1 + cls.size();
  std::size_t namesLength = 0;
  for (const auto& f : model::ModelMoney::StaticSchema().fields) namesLength += 1 + f.name.size();
  // Past the 4-byte count, the names and 26 binary type bytes comes the first primitive type, that
  // of _fuel. Writing 6 there turns its float into a double.
  const std::size_t fuelTypeInfoAt = countAt + 4 + namesLength + 26;
  // Entries with an empty stream are filled in by the blocks below, which find them by name.
  std::vector<Damaged> cases{
      {"over-long", Concat({money, {0}}), "bytes follow the end"},
      {"no header", patched(money, 0, {12}), "not a header"},
      {"other format version", patched(money, 13, {1}), "format version"},
      {"system class record", patched(money, classAt, {4}), "not a record"},
      {"top object is a string", patched(money, classAt, {6}), "not a record"},
      {"class record id is not the top object", patched(money, classAt + 1, {7}), "top object is 1"},
      {"huge member count", patched(money, countAt, {0xFF, 0xFF, 0xFF, 0x7F}), "member count"},
      {"negative member count", patched(money, countAt, {0xFF, 0xFF, 0xFF, 0xFF}), "member count"},
      {"float member stored as double", patched(money, fuelTypeInfoAt, {6}), "not stored as a float"},
      {"text member reference", {}, "not a text"},
      {"array member as a string", {}, "not stored as a array"},
      {"huge array length", patched(upgrades, upgrades.size() - 1 - 48 - 5, {0xFF, 0xFF, 0xFF, 0x7F}), "more than the stream holds"},
      {"array record missing", {}, "which the stream does not hold"},
      {"boolean byte 2", {}, "not a boolean"},
      {"huge text length", {}, "a text claims 2147483647 bytes"},
      {"other library", {}, "not Assembly-CSharp"},
      {"undeclared library", {}, "does not declare"},
      {"duplicate member", {}, "appears twice"},
      {"object member", {}, "binary type 4"},
      {"invalid UTF-8 text", {}, "not valid UTF-8"},
  };
  // A misspelt name would match no entry and leave its stream empty, which the ASSERT_FALSE in the
  // final loop reports.
  auto set = [&](const char* name, Bytes b) {
    for (Damaged& d : cases)
      if (std::string(d.name) == name) d.stream = std::move(b);
  };
  {
    StreamBuilder s;
    // Kind 9 is a reference to another object, where a text or a null is expected.
    s.Header().Library().Class("_Main.Model.ModelOffline", {{"_dateTime", 1, -1}}).U8(9).I32(3).U8(11);
    set("text member reference", s.b);
  }
  {
    StreamBuilder s;
    // The member is declared with the text type 1 instead of the array type 7, so it is refused
    // even though its value is null.
    s.Header().Library().Class("_Main.Model.ModelUpgrades", {{"_upgradeLevels", 1, -1}}).U8(10).U8(11);
    set("array member as a string", s.b);
  }
  {
    StreamBuilder s;
    // Refers to object 3, but the end record follows at once and no array with that id appears.
    s.Header().Library().Class("_Main.Model.ModelUpgrades", {{"_upgradeLevels", 7, 6}}).U8(9).I32(3).U8(11);
    set("array record missing", s.b);
  }
  {
    StreamBuilder s;
    // A stored boolean may be 0 or 1; 2 is refused and not read as true.
    s.Header().Library().Class("_Main.Model.ModelStuff", {{"_missionActive", 0, 1}}).U8(2).U8(11);
    set("boolean byte 2", s.b);
  }
  {
    StreamBuilder s;
    s.Header().Library().Class("_Main.Model.ModelOffline", {{"_dateTime", 1, -1}}).U8(6).I32(3);
    // Seven bits of length per byte, lowest first: four bytes give 28 one-bits and the last adds 7
    // << 28, which makes 2147483647. Just the end byte follows.
    s.U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07).U8(11);
    set("huge text length", s.b);
  }
  {
    StreamBuilder s;
    // Begins with the same letters as the accepted name, so comparing a prefix instead of the
    // whole simple name would let it through.
    s.Header().Library("Assembly-CSharp-firstpass, Version=0.0.0.0").Class(cls, {}).U8(11);
    set("other library", s.b);
  }
  {
    StreamBuilder s;
    // The class record refers to library 2, but no library record comes before it.
    s.Header().Class(cls, {}).U8(11);
    set("undeclared library", s.b);
  }
  {
    StreamBuilder s;
    s.Header().Library().Class(cls, {{"_money", 0, 6}, {"_money", 0, 6}}).F64(1).F64(2).U8(11);
    set("duplicate member", s.b);
  }
  {
    StreamBuilder s;
    // Written out by hand because binary type 4 is followed by a class name and a library id,
    // which Class() has no way to add.
    s.Header().Library().U8(5).I32(1).Text(cls).I32(1).Text("_thing").U8(4).Text("X.Y").I32(2).I32(2).U8(11);
    set("object member", s.b);
  }
  {
    StreamBuilder s;
    // C0 AF is an overlong form of "/", which UTF-8 forbids although the bit pattern looks like a
    // two-byte character.
    s.Header().Library().Class("_Main.Model.ModelOffline", {{"_dateTime", 1, -1}}).U8(6).I32(3).Text("\xC0\xAF").U8(11);
    set("invalid UTF-8 text", s.b);
  }

  for (const Damaged& c : cases) {
    ASSERT_FALSE(c.stream.empty()) << c.name;
    const model::RecordSchema* schema = &model::ModelMoney::StaticSchema();
    for (const model::RecordSchema* candidate : model::AllSchemas()) {
      const std::string cn(candidate->className);
      if (std::search(c.stream.begin(), c.stream.end(), cn.begin(), cn.end()) != c.stream.end() &&
          std::find(c.stream.begin() + 93, c.stream.end(), cn.size()) != c.stream.end())
        schema = candidate;
    }
    const auto d = SaveCodec::Decode(c.stream, *schema);
    EXPECT_EQ(d.status, Status::Unreadable) << c.name;
    EXPECT_NE(d.reason.find(c.reasonPart), std::string::npos) << c.name << ": " << d.reason;
  }

  // A file of one record that holds another.
  const auto wrongClass = SaveCodec::Decode(money, model::ModelPrestige::StaticSchema());
  // The stream itself is well formed; it is refused because its class is not the one the schema
  // asks for, and the reason names the class that was found.
  EXPECT_EQ(wrongClass.status, Status::Unreadable);
  EXPECT_NE(wrongClass.reason.find("holds a _Main.Model.ModelMoney"), std::string::npos) << wrongClass.reason;
  (void)prestige;
}

}  // namespace
}  // namespace longhaul::services
