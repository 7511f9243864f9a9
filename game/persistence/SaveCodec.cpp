/*
 * Turns one state record into a binary object stream and back. Encode walks the record's field
 * table and writes a header, the library, the class description and the member values, then the
 * array contents, which are tied to their members by object id. Decode runs a Decoder over a
 * bounds-checked Reader: it reads the whole class description, matches it against the schema,
 * fills the record member by member and resolves array references while reading the records that
 * follow. A failure at any depth travels as a DecodeError and becomes an Unreadable result in
 * Decode.
 */
#include "game/persistence/SaveCodec.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "engine/Charconv.h"
#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

namespace {

using model::FieldInfo;
using model::FieldType;
using model::FieldValue;
using model::RecordSchema;

// Record kinds of the stream format that save files use.
enum RecordKind : std::uint8_t {
  // These values are the bytes found in the stream and also the index into the names of
  // RecordKindName, so none may be renumbered. A kind that is not listed here is refused wherever
  // the decoder meets it.
  kHeader = 0,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kArraySinglePrimitive = 15,
};

// How a member's value is laid out. The record fields need just these three, and ReadClass refuses
// a stream that declares another one, because it could not tell where such a value ends.
enum BinaryType : std::uint8_t { kPrimitive = 0, kString = 1, kPrimitiveArray = 7 };

// More kinds than the record fields use, so that a member the schema does not know can still be
// measured and stepped over.
enum PrimitiveType : std::uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
};

// Encode numbers objects from one sequence: the class record is 1, the library 2, and texts and
// arrays count up from 3 in field order. A null text or array takes no number.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstOwnedId = 3;

struct MemberType {
  std::uint8_t binaryType;
  std::uint8_t primitiveType;  // unused for strings
};

// Both directions rely on this mapping: Encode writes the pair as the member's declared type and
// ReadClass demands the same pair. Changing a row makes existing files that hold such a field
// unreadable.
MemberType MemberTypeOf(FieldType type) {
  switch (type) {
    case FieldType::Float: return {kPrimitive, kSingle};
    case FieldType::Double: return {kPrimitive, kDouble};
    case FieldType::Int32: return {kPrimitive, kInt32};
    case FieldType::Bool: return {kPrimitive, kBoolean};
    case FieldType::Text: return {kString, 0};
    case FieldType::DoubleArray: return {kPrimitiveArray, kDouble};
  }
  return {kPrimitive, kDouble};
}

// Width of a primitive value in the member data; nullopt for the kinds without a fixed width.
std::optional<std::size_t> FixedWidth(std::uint8_t primitive) {
  switch (primitive) {
    case kBoolean:
    case kByte:
    case kSByte: return 1;
    case kInt16:
    case kUInt16: return 2;
    case kInt32:
    case kUInt32:
    case kSingle: return 4;
    case kDouble:
    case kInt64:
    case kUInt64:
    case kTimeSpan:
    case kDateTime: return 8;
    default: return std::nullopt;
  }
}

// A char or a decimal varies in length, but ReadPrimitive can still step over a single one by its
// lead byte or length prefix. ReadArray needs count times a fixed width, so ReadClass asks
// FixedWidth instead when the member is an array.
bool IsSkippablePrimitive(std::uint8_t primitive) {
  return FixedWidth(primitive).has_value() || primitive == kChar || primitive == kDecimal;
}

// The table is indexed by kind and covers 0 to 17, including kinds the decoder refuses, so that
// the reason can name what was found. Kind 18 gives "unknown record kind 18".
std::string RecordKindName(std::uint8_t kind) {
  static const char* const names[] = {"SerializationHeader",
                                      "ClassWithId",
                                      "SystemClassWithMembers",
                                      "ClassWithMembers",
                                      "SystemClassWithMembersAndTypes",
                                      "ClassWithMembersAndTypes",
                                      "BinaryObjectString",
                                      "BinaryArray",
                                      "MemberPrimitiveTyped",
                                      "MemberReference",
                                      "ObjectNull",
                                      "MessageEnd",
                                      "BinaryLibrary",
                                      "ObjectNullMultiple256",
                                      "ObjectNullMultiple",
                                      "ArraySinglePrimitive",
                                      "ArraySingleObject",
                                      "ArraySingleString"};
  if (kind < std::size(names)) return std::string("record kind ") + names[kind];
  return "unknown record kind " + std::to_string(kind);
}

// Computes each code point instead of checking only the byte pattern, because overlong forms,
// surrogates and values above 0x10FFFF also consist of a proper lead byte and proper continuation
// bytes.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte is at i + extra, which must lie inside the text. With three bytes
    // left, a lead byte that asks for three more stops here, before the loop could read past the
    // end.
    if (s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr std::uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    // A sequence must need its length: C0 80 decodes to 0, which is below the two-byte minimum of
    // 0x80, so it is refused as an overlong form.
    if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// ---- writing ----

class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(v); }
  void I32(std::int32_t v) { Raw(engine::BitCast<std::uint32_t>(v), 4); }
  void F32(float v) { Raw(engine::BitCast<std::uint32_t>(v), 4); }
  void F64(double v) { Raw(engine::BitCast<std::uint64_t>(v), 8); }
  // The length goes out seven bits at a time, lowest first, with the top bit set while more
  // follow: 300 becomes AC 02. Testing at the end of the loop makes an empty text still write its
  // single 00, which Reader::Text expects.
  void Text(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n != 0) b |= 0x80;
      U8(b);
    } while (n != 0);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  // Shifting puts the lowest byte first whatever the byte order of the machine: the 32-bit value 1
  // becomes 01 00 00 00.
  void Raw(std::uint64_t bits, int width) {
    for (int i = 0; i < width; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  std::vector<std::uint8_t> out_;
};

// ---- reading ----

struct DecodeError {
  std::string reason;
};

// A cursor over bytes it does not own, so they must outlive it. Each read checks what remains
// before it moves pos_, so pos_ never passes the end and Remaining() cannot wrap around.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // What is being read, for the reason of a stream that ends too early.
  std::string where = "the header";

  std::size_t Remaining() const { return bytes_.size() - pos_; }

  std::uint8_t U8() {
    Need(1);
    return bytes_[pos_++];
  }
  std::int32_t I32() { return engine::BitCast<std::int32_t>(static_cast<std::uint32_t>(Raw(4))); }
  float F32() { return engine::BitCast<float>(static_cast<std::uint32_t>(Raw(4))); }
  double F64() { return engine::BitCast<double>(Raw(8)); }
  void Skip(std::size_t n) {
    Need(n);
    pos_ += n;
  }
  std::string Text() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t b = U8();
      // The fifth byte supplies bits 28 and up. Allowing just its low three bits keeps the length
      // below 2^31, and since the mask also covers the continuation bit, the loop cannot go on to
      // a sixth byte and shift too far.
      if (shift == 28 && (b & 0xF8) != 0) Fail("the length of a text in " + where + " is malformed");
      length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    if (length > Remaining())
      Fail("stream ends inside " + where + " (a text claims " + std::to_string(length) + " bytes, " +
           std::to_string(Remaining()) + " remain)");
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return s;
  }

  // Unwinds from any depth of reading to SaveCodec::Decode, so the readers return plain values and
  // need no error codes.
  [[noreturn]] void Fail(std::string reason) const { throw DecodeError{std::move(reason)}; }

 private:
  // Compares against what remains instead of adding n to pos_, since that sum could overflow for a
  // very large n.
  void Need(std::size_t n) const {
    if (Remaining() < n) Fail("stream ends inside " + where);
  }
  std::uint64_t Raw(int width) {
    Need(static_cast<std::size_t>(width));
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
    pos_ += static_cast<std::size_t>(width);
    return v;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// One member as the stream declares it. The types are read in separate passes after all the names,
// and field is filled in once the library has been checked.
struct Member {
  std::string name;
  std::uint8_t binaryType = 0;
  std::uint8_t primitiveType = 0;
  const FieldInfo* field = nullptr;  // null: a member the record does not know, skipped
};

// An array reference met among the members, whose contents come later in the stream. It points
// into Decoder::members_, so that vector must not be resized once the member values are being
// read.
struct PendingArray {
  const Member* member;
  bool resolved = false;
};

// Holds what has been learned about one stream: ids_, libraries_ and pending_ are not cleared, so
// an instance serves for a single Run.
class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> bytes, const RecordSchema& schema) : r_(bytes), schema_(schema) {}

  SaveCodec::Decoded Run() {
    if (r_.Remaining() == 0) r_.Fail("the stream is empty");
    const std::uint8_t first = r_.U8();
    if (first != kHeader) r_.Fail("the stream starts with " + RecordKindName(first) + ", not a header");
    const std::int32_t rootId = r_.I32();
    r_.I32();  // header id: not used by this format
    const std::int32_t major = r_.I32();
    const std::int32_t minor = r_.I32();
    if (major != 1 || minor != 0)
      r_.Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");

    // Library records may precede the top object in any number. They have to be read first,
    // because ReadClass looks up the library it names among them.
    for (;;) {
      r_.where = "the record after the header";
      const std::uint8_t kind = r_.U8();
      if (kind == kBinaryLibrary) {
        ReadLibrary();
        continue;
      }
      if (kind == kObjectNull) {
        // The tail is checked after a null object too, so a stream with stray bytes behind it is
        // unreadable and not taken for a null record.
        ReadTail();
        return {SaveCodec::Decoded::Status::Null, nullptr, {}};
      }
      if (kind != kClassWithMembersAndTypes)
        r_.Fail("the top object is a " + RecordKindName(kind) + ", not a record");
      break;
    }

    auto record = ReadClass(rootId);
    // The record is handed out only after this succeeds. A missing array or trailing bytes throw
    // here, so a partly filled record does not reach the caller.
    ReadTail();
    return {SaveCodec::Decoded::Status::Record, std::move(record), {}};
  }

 private:
  // Class, text and array ids share one space and each may occur once. A member's array reference
  // does not count as a use; the id is entered when the array itself arrives. Library ids are
  // tracked apart, in libraries_.
  void NewId(std::int32_t id, const std::string& what) {
    if (!ids_.insert(id).second) r_.Fail(what + " reuses object id " + std::to_string(id));
  }

  void ReadLibrary() {
    r_.where = "a library record";
    const std::int32_t id = r_.I32();
    std::string name = r_.Text();
    if (!libraries_.emplace(id, std::move(name)).second)
      r_.Fail("library id " + std::to_string(id) + " is declared twice");
  }

  // Follows the stream's order: all names, all binary types, the extra type bytes, the library id,
  // then the values. Values carry no type of their own, so every declared type has to be known and
  // accepted before the first value is read; one wrong width would shift everything after it.
  std::shared_ptr<model::Record> ReadClass(std::int32_t rootId) {
    r_.where = "the class record";
    const std::int32_t objectId = r_.I32();
    if (objectId != rootId)
      r_.Fail("the class record has object id " + std::to_string(objectId) + " but the top object is " +
              std::to_string(rootId));
    NewId(objectId, "the class record");
    const std::string className = r_.Text();
    if (className != schema_.className)
      r_.Fail("the stream holds a " + className + ", not a " + std::string(schema_.className));
    const std::int32_t count = r_.I32();
    // Every member takes at least a name length and a type byte.
    if (count < 0 || static_cast<std::size_t>(count) > r_.Remaining() / 2)
      r_.Fail("member count " + std::to_string(count) + " does not fit in the bytes that remain");

    members_.resize(static_cast<std::size_t>(count));
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < members_.size(); ++i) {
      r_.where = "the name of member " + std::to_string(i + 1);
      members_[i].name = r_.Text();
      if (!seen.insert(members_[i].name).second) r_.Fail("member " + members_[i].name + " appears twice");
    }
    r_.where = "the member types";
    for (Member& m : members_) m.binaryType = r_.U8();
    // Only primitives and primitive arrays have this second type byte. Reading one for a text
    // would consume the first byte of the next member's type or of the library id.
    for (Member& m : members_) {
      r_.where = "the type of member " + m.name;
      switch (m.binaryType) {
        case kPrimitive:
        case kPrimitiveArray: m.primitiveType = r_.U8(); break;
        case kString: break;
        default:
          r_.Fail("member " + m.name + " has binary type " + std::to_string(m.binaryType) +
                  ", which save files do not use");
      }
    }
    r_.where = "the class record";
    const std::int32_t libraryId = r_.I32();
    const auto lib = libraries_.find(libraryId);
    if (lib == libraries_.end()) r_.Fail("the class names library " + std::to_string(libraryId) + ", which the stream does not declare");
    const std::string_view libName = lib->second;
    // Where a name has no comma, find gives npos and substr takes the whole name, so a stream that
    // says just "Assembly-CSharp" matches as well.
    const std::string_view wanted = SaveCodec::kLibraryName.substr(0, SaveCodec::kLibraryName.find(','));
    if (libName.substr(0, libName.find(',')) != wanted)
      r_.Fail("the class is in library \"" + lib->second + "\", not " + std::string(wanted));

    // A member the schema knows must have exactly the type of its field. An unknown one needs no
    // more than a size the decoder can step over.
    for (Member& m : members_) {
      m.field = schema_.Find(m.name);
      if (m.field != nullptr) {
        const MemberType expected = MemberTypeOf(m.field->type);
        if (m.binaryType != expected.binaryType ||
            (m.binaryType != kString && m.primitiveType != expected.primitiveType))
          r_.Fail("member " + m.name + " is not stored as a " + model::FieldTypeName(m.field->type));
      } else if (m.binaryType == kPrimitive && !IsSkippablePrimitive(m.primitiveType)) {
        r_.Fail("member " + m.name + " has primitive type " + std::to_string(m.primitiveType) +
                ", which save files do not use");
      } else if (m.binaryType == kPrimitiveArray && !FixedWidth(m.primitiveType)) {
        r_.Fail("member " + m.name + " is an array of primitive type " + std::to_string(m.primitiveType) +
                ", which save files do not use");
      }
    }

    // A field the stream does not mention is not an error and keeps the value makeEmpty gave it,
    // so a file written before a field was added still loads.
    record_ = schema_.makeEmpty();
    // The values lie in the stream's declared order, not the schema's, and unknown members have to
    // be consumed as well to reach the next one.
    for (const Member& m : members_) {
      r_.where = "member " + m.name;
      switch (m.binaryType) {
        case kPrimitive: ReadPrimitive(m); break;
        case kString: ReadString(m); break;
        case kPrimitiveArray: ReadArrayReference(m); break;
      }
    }
    return record_;
  }

  // Does nothing for an unknown member, so the readers can consume a value the same way whether or
  // not it is wanted. record_ must exist before the first call.
  void Set(const Member& m, FieldValue value) {
    if (m.field != nullptr) m.field->set(*record_, value);
  }

  // A member the schema knows is always one of the first four kinds here, since ReadClass has
  // compared its type. The others are reached by unknown members, whose bytes are read and
  // dropped.
  void ReadPrimitive(const Member& m) {
    switch (m.primitiveType) {
      case kSingle: Set(m, r_.F32()); return;
      case kDouble: Set(m, r_.F64()); return;
      case kInt32: Set(m, r_.I32()); return;
      case kBoolean: {
        const std::uint8_t b = r_.U8();
        if (b > 1) r_.Fail("member " + m.name + " holds " + std::to_string(b) + ", which is not a boolean");
        Set(m, b == 1);
        return;
      }
      case kChar: {
        const std::uint8_t lead = r_.U8();
        // A char is stored as UTF-8, so its lead byte tells how many bytes follow: 41 has none, C3
        // one, E2 two.
        r_.Skip(lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1);
        return;
      }
      case kDecimal: r_.Text(); return;
      // The width is present: ReadClass has already refused a primitive that is neither of fixed
      // width nor one of the two kinds handled above.
      default: r_.Skip(*FixedWidth(m.primitiveType)); return;
    }
  }

  // A null text and an empty one stay distinct: null becomes model::Text{}, which Encode writes as
  // a null again, while a text of length zero is a value with its own object id.
  void ReadString(const Member& m) {
    const std::uint8_t kind = r_.U8();
    if (kind == kObjectNull) {
      Set(m, model::Text{});
      return;
    }
    if (kind != kBinaryObjectString)
      r_.Fail("member " + m.name + " holds a " + RecordKindName(kind) + ", not a text");
    NewId(r_.I32(), "member " + m.name);
    std::string text = r_.Text();
    if (!IsValidUtf8(text)) r_.Fail("the text of member " + m.name + " is not valid UTF-8");
    Set(m, model::Text{std::move(text)});
  }

  // Only notes which member waits for which id, since the contents follow after the last member.
  // An id may be claimed once, because ReadArray hands the contents to a single member.
  void ReadArrayReference(const Member& m) {
    const std::uint8_t kind = r_.U8();
    if (kind == kObjectNull) {
      Set(m, model::DoubleArray{});
      return;
    }
    if (kind != kMemberReference)
      r_.Fail("member " + m.name + " holds a " + RecordKindName(kind) + ", not an array reference");
    const std::int32_t id = r_.I32();
    if (!pending_.emplace(id, PendingArray{&m}).second)
      r_.Fail("two members refer to object " + std::to_string(id));
  }

  void ReadArray() {
    r_.where = "an array record";
    const std::int32_t id = r_.I32();
    const std::int32_t count = r_.I32();
    const std::uint8_t primitive = r_.U8();
    auto it = pending_.find(id);
    if (it == pending_.end() || it->second.resolved)
      r_.Fail("array " + std::to_string(id) + " belongs to no member");
    const Member& m = *it->second.member;
    it->second.resolved = true;
    NewId(id, "array " + std::to_string(id));
    if (primitive != m.primitiveType) r_.Fail("the array of member " + m.name + " has the wrong element type");
    r_.where = "the array of member " + m.name;
    // The element type equals the member's declared one, and ReadClass accepted that only if it
    // has a fixed width, so the value is present.
    const std::size_t width = *FixedWidth(primitive);
    // Dividing what remains avoids the product count * width, which could wrap where size_t has 32
    // bits. With 40 bytes left and a width of 8, a count of 5 passes and 6 fails.
    if (count < 0 || static_cast<std::size_t>(count) > r_.Remaining() / width)
      r_.Fail("the array of member " + m.name + " claims " + std::to_string(count) +
              " elements, more than the stream holds");
    if (m.field == nullptr) {
      r_.Skip(static_cast<std::size_t>(count) * width);
      return;
    }
    // A known array member is always an array of doubles, as ReadClass checked against the schema,
    // so reading the elements with F64 matches the width used above.
    auto values = std::make_shared<std::vector<double>>();
    values->reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) values->push_back(r_.F64());
    Set(m, model::DoubleArray{std::move(values)});
  }

  // Reads on until the end marker, so a stream cut off before it fails in U8 even if all the
  // members were complete.
  void ReadTail() {
    for (;;) {
      r_.where = "the records after the members";
      const std::uint8_t kind = r_.U8();
      if (kind == kMessageEnd) break;
      if (kind == kArraySinglePrimitive) {
        ReadArray();
      } else if (kind == kBinaryLibrary) {
        ReadLibrary();
      } else {
        r_.Fail("the stream holds a " + RecordKindName(kind) + " after the members");
      }
    }
    // Can only be judged after the end marker, as arrays may arrive in another order than their
    // references.
    for (const auto& [id, p] : pending_)
      if (!p.resolved)
        r_.Fail("member " + p.member->name + " refers to object " + std::to_string(id) +
                ", which the stream does not hold");
    if (r_.Remaining() != 0)
      r_.Fail(std::to_string(r_.Remaining()) + " bytes follow the end of the stream");
  }

  Reader r_;
  const RecordSchema& schema_;
  std::map<std::int32_t, std::string> libraries_;
  std::set<std::int32_t> ids_;
  std::vector<Member> members_;
  std::map<std::int32_t, PendingArray> pending_;
  std::shared_ptr<model::Record> record_;
};

}  // namespace

// Must stay in step with Decoder, which expects the same records in the same order. The values are
// taken through each field's getter, and the type in the table decides which alternative the value
// has to hold.
std::vector<std::uint8_t> SaveCodec::Encode(const model::Record& record) {
  const RecordSchema& schema = record.Schema();
  Writer w;
  w.U8(kHeader);
  w.I32(kRootId);
  // Run reads this number and drops it. The 1 and 0 after it are the format version, which Run
  // insists on.
  w.I32(-1);
  w.I32(1);
  w.I32(0);

  w.U8(kBinaryLibrary);
  w.I32(kLibraryId);
  w.Text(kLibraryName);

  w.U8(kClassWithMembersAndTypes);
  w.I32(kRootId);
  w.Text(schema.className);
  w.I32(static_cast<std::int32_t>(schema.fields.size()));
  // The description is stored in columns, not member by member: first all names, then all binary
  // types, then the primitive type of each field that is not a text.
  for (const FieldInfo& f : schema.fields) w.Text(f.name);
  for (const FieldInfo& f : schema.fields) w.U8(MemberTypeOf(f.type).binaryType);
  for (const FieldInfo& f : schema.fields)
    if (f.type != FieldType::Text) w.U8(MemberTypeOf(f.type).primitiveType);
  w.I32(kLibraryId);

  // An array takes its id when its reference is written, not when its contents are. A text, an
  // array and a text, none of them null, get 3, 4 and 5, and array record 4 follows after all the
  // members.
  std::int32_t nextId = kFirstOwnedId;
  std::vector<std::pair<std::int32_t, model::DoubleArray>> arrays;
  for (const FieldInfo& f : schema.fields) {
    const FieldValue value = f.get(record);
    switch (f.type) {
      case FieldType::Float: w.F32(std::get<float>(value)); break;
      case FieldType::Double: w.F64(std::get<double>(value)); break;
      case FieldType::Int32: w.I32(std::get<std::int32_t>(value)); break;
      case FieldType::Bool: w.U8(std::get<bool>(value) ? 1 : 0); break;
      case FieldType::Text: {
        const auto& text = std::get<model::Text>(value);
        if (!text) {
          w.U8(kObjectNull);
          break;
        }
        w.U8(kBinaryObjectString);
        w.I32(nextId++);
        w.Text(*text);
        break;
      }
      case FieldType::DoubleArray: {
        const auto& array = std::get<model::DoubleArray>(value);
        if (!array) {
          w.U8(kObjectNull);
          break;
        }
        w.U8(kMemberReference);
        w.I32(nextId);
        arrays.emplace_back(nextId++, array);
        break;
      }
    }
  }
  // Written in the order of the references, which is field order, so the same record gives the
  // same bytes each time.
  for (const auto& [id, array] : arrays) {
    w.U8(kArraySinglePrimitive);
    w.I32(id);
    w.I32(static_cast<std::int32_t>(array->size()));
    w.U8(kDouble);
    for (double d : *array) w.F64(d);
  }
  w.U8(kMessageEnd);
  return w.Take();
}

SaveCodec::Decoded SaveCodec::Decode(std::span<const std::uint8_t> bytes,
                                     const model::RecordSchema& schema) noexcept {
  // The function is noexcept, so an exception that left it would end the program. The handlers
  // after DecodeError turn other failures, such as memory running out while decoding, into an
  // Unreadable result too.
  try {
    return Decoder(bytes, schema).Run();
  } catch (const DecodeError& e) {
    return {Decoded::Status::Unreadable, nullptr, e.reason};
  } catch (const std::exception& e) {
    return {Decoded::Status::Unreadable, nullptr, std::string("the stream could not be read: ") + e.what()};
  } catch (...) {
    return {Decoded::Status::Unreadable, nullptr, "the stream could not be read"};
  }
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
