/*
 * Converts the messages between client and service to JSON bodies and back, and checks device
 * names. Each Parse first takes the body as an object, then reads its members through helpers that
 * throw ProtocolError naming the member at fault; members it does not ask for are ignored. Parse
 * looks at presence, kind and range only, so the form of a device name is a separate call to
 * CheckDevice.
 */
#include "sync/protocol/Messages.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::sync {

namespace {

using nlohmann::json;

json Object(std::string_view body) {
  json parsed = json::parse(body.begin(), body.end(), nullptr, false);
  if (parsed.is_discarded()) throw ProtocolError("the body is not JSON");
  if (!parsed.is_object()) throw ProtocolError("the body is not a JSON object");
  return parsed;
}

// Returns a reference into `object`, which is why each Parse keeps the parsed body in a local
// while it reads.
const json& Member(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) throw ProtocolError(std::string("the body has no \"") + key + "\"");
  return *it;
}

std::string Text(const json& object, const char* key) {
  const json& value = Member(object, key);
  if (!value.is_string()) throw ProtocolError(std::string("\"") + key + "\" is not a text");
  return value.get<std::string>();
}

// The JSON library stores a parsed whole number as unsigned when it has no minus sign, as signed
// when it has one, and as a double when it fits neither. Each form needs its own test to tell "out
// of range" from "not a whole number".
std::int64_t Whole(const json& object, const char* key) {
  const json& value = Member(object, key);
  if (value.is_number_unsigned()) {
    // 9223372036854775808 fits the unsigned form but is one past the signed maximum; the cast
    // below would turn it negative.
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw ProtocolError(std::string("\"") + key + "\" is out of range");
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  // A whole number past 64 bits arrives as a double: it is whole, only too large.
  if (value.is_number_float() && std::isfinite(value.get<double>()) && std::trunc(value.get<double>()) == value.get<double>() &&
      std::fabs(value.get<double>()) >= 9.2e18)
    throw ProtocolError(std::string("\"") + key + "\" is out of range");
  // Refuses 2.5, and also 3.0 and 1e3, which the library holds as doubles. Only negative numbers
  // get past this line, as the others returned above.
  if (!value.is_number_integer()) throw ProtocolError(std::string("\"") + key + "\" is not a whole number");
  return value.get<std::int64_t>();
}

std::int64_t Revision(const json& object, const char* key) {
  const std::int64_t value = Whole(object, key);
  if (value < 0) throw ProtocolError(std::string("\"") + key + "\" is negative");
  return value;
}

std::string Dump(const json& value) {
  // A text the game never writes (bytes that are not UTF-8 in a device name) must not throw here.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

void CheckDevice(std::string_view device) {
  if (device.empty()) throw ProtocolError("the device has no name");
  // The limit counts bytes, not characters: an accented letter takes two or more.
  if (device.size() > kMaxDeviceBytes) throw ProtocolError("the device's name is too long");
  for (std::size_t i = 0; i < device.size();) {
    const auto c = static_cast<unsigned char>(device[i]);
    if (c < 0x20 || c == 0x7f) throw ProtocolError("the device's name holds a control character");
    // The lead byte's high bits give the character's length: 0xC3 shifted right by 5 is 6, so 2
    // bytes. A continuation byte such as 0xA9 in this place matches no pattern and gives 0.
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    // The length is held against the end of the name first, so the loop below cannot read past it
    // when the last character is cut short.
    if (length == 0 || i + length > device.size()) throw ProtocolError("the device's name is not UTF-8");
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(device[i + k]) & 0xc0) != 0x80) throw ProtocolError("the device's name is not UTF-8");
    i += length;
  }
}

std::string NewAccount::ToJson() const { return Dump({{"device", device}}); }
NewAccount NewAccount::Parse(std::string_view body) {
  const json o = Object(body);
  return {Text(o, "device")};
}

std::string AccountGranted::ToJson() const { return Dump({{"account", account}, {"token", token}}); }
AccountGranted AccountGranted::Parse(std::string_view body) {
  const json o = Object(body);
  return {Whole(o, "account"), Text(o, "token")};
}

std::string PairingCode::ToJson() const { return Dump({{"code", code}, {"expires_in", expiresIn}}); }
PairingCode PairingCode::Parse(std::string_view body) {
  const json o = Object(body);
  const std::int64_t expires = Whole(o, "expires_in");
  // Checked while still 64 bits wide: 2147483648 is refused here instead of being changed by the
  // cast to int.
  if (expires < 0 || expires > std::numeric_limits<int>::max()) throw ProtocolError("\"expires_in\" is out of range");
  return {Text(o, "code"), static_cast<int>(expires)};
}

std::string PairingClaim::ToJson() const { return Dump({{"code", code}, {"device", device}}); }
PairingClaim PairingClaim::Parse(std::string_view body) {
  const json o = Object(body);
  return {Text(o, "code"), Text(o, "device")};
}

std::string SaveBody::ToJson() const {
  // The text is most of the body and nearly always plain base64: it is copied as it is rather
  // than escaped byte by byte, with the members in the order the JSON library writes them
  // (sorted, "text" last).
  std::string out = Dump({{"revision", revision}, {"device", device}, {"saved_at", savedAt}, {"summary", summary.ToJson()}});
  // Reopens the object by dropping its closing brace: `{...,"summary":{}}` becomes
  // `{...,"summary":{}`, then `,"text":"QUJD"}` completes it. The comma is right because members
  // always precede it.
  out.pop_back();
  out += ",\"text\":";
  // Plain means printable ASCII without a quote or backslash, which JSON takes unescaped. An empty
  // text passes too and is written as `""`.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
  if (plain) {
    out += '"';
    out += text;
    out += '"';
  } else {
    // Dump of a string value brings its own quotes.
    out += Dump(json(text));
  }
  out += '}';
  return out;
}
SaveBody SaveBody::Parse(std::string_view body) {
  const json o = Object(body);
  // Braces evaluate from left to right, so with several bad members the error names the first in
  // this order, which also has to match the order of the struct's fields.
  return {Revision(o, "revision"), Text(o, "text"), Text(o, "device"), Text(o, "saved_at"), SaveSummary::FromJson(Member(o, "summary"))};
}

std::string SavePut::ToJson() const { return Dump({{"base", base}, {"text", text}, {"device", device}}); }
SavePut SavePut::Parse(std::string_view body) {
  const json o = Object(body);
  // A base of 0 passes: it is what a fresh SyncState starts with.
  return {Revision(o, "base"), Text(o, "text"), Text(o, "device")};
}

std::string SaveAccepted::ToJson() const { return Dump({{"revision", revision}}); }
SaveAccepted SaveAccepted::Parse(std::string_view body) {
  const json o = Object(body);
  return {Revision(o, "revision")};
}

std::string History::ToJson() const {
  // Starts as an array so that an empty history is written as `[]`; a default value would be null,
  // which Parse refuses as not a list.
  json list = json::array();
  for (const HistoryEntry& e : revisions)
    list.push_back({{"revision", e.revision}, {"device", e.device}, {"saved_at", e.savedAt}, {"summary", e.summary.ToJson()}});
  return Dump({{"revisions", list}});
}
History History::Parse(std::string_view body) {
  const json o = Object(body);
  const json& list = Member(o, "revisions");
  if (!list.is_array()) throw ProtocolError("\"revisions\" is not a list");
  History history;
  for (const json& e : list) {
    // Without this test an entry such as 7 would be reported as lacking "revision", since find on
    // a non-object finds nothing. One bad entry refuses the whole list.
    if (!e.is_object()) throw ProtocolError("a revision is not an object");
    history.revisions.push_back({Revision(e, "revision"), Text(e, "device"), Text(e, "saved_at"), SaveSummary::FromJson(Member(e, "summary"))});
  }
  return history;
}

std::string ErrorBody::ToJson() const { return Dump({{"error", error}}); }
// Throws for an error answer that is not JSON, such as a proxy's HTML page, so a caller has to be
// ready for a failure without a readable reason.
ErrorBody ErrorBody::Parse(std::string_view body) {
  const json o = Object(body);
  return {Text(o, "error")};
}

}  // namespace longhaul::sync

LONGHAUL_SIZE_OPTIMISED_END
