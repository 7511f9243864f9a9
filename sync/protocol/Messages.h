#pragma once

// What a sync client and the sync service say to each other: the routes and their JSON bodies.
//
// Routes (JSON over HTTP; a token goes as "Authorization: Bearer T"):
//   POST   /v1/accounts        NewAccount                 -> 201 AccountGranted
//   POST   /v1/pairing         (Bearer)                   -> 201 PairingCode
//   POST   /v1/pairing/claim   PairingClaim               -> 201 AccountGranted; 404 unknown or
//                                                            used code; 429 after too many misses
//   GET    /v1/save            (Bearer)                   -> 200 SaveBody; 404 none yet
//   PUT    /v1/save            (Bearer) SavePut           -> 200 SaveAccepted when base is the
//                                                            head (see Revisions.h); 409 SaveBody
//                                                            of the head otherwise (ErrorBody when
//                                                            there is none yet); 400 a text the
//                                                            game refuses; 413 above kMaxBodyBytes
//   GET    /v1/history         (Bearer)                   -> 200 History (newest first, no texts)
//   GET    /v1/save/REV        (Bearer)                   -> 200 SaveBody of a kept revision; 404
//   DELETE /v1/account         (Bearer)                   -> 204; its tokens and saves are gone
//   GET    /healthz, /metrics                             -> 200
// Every other answer carries ErrorBody. 401 is a missing or refused token, 503 a store that is
// away for the moment (try again later; nothing was written).
//
// Each message has ToJson (the body's text) and a Parse that throws ProtocolError for a body
// that is not JSON, lacks a member or has one of the wrong type; members it does not know are
// ignored, so either side may add some later.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sync/protocol/SaveSummary.h"

namespace longhaul::sync {

// A body that is not the message it should be, in words for a log or an error body.
struct ProtocolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The largest request body the service reads; a save text is a few kilobytes.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;
// A device's name as the player gave it ("Desk"): 1 to kMaxDeviceBytes bytes of UTF-8.
inline constexpr std::size_t kMaxDeviceBytes = 64;

struct NewAccount {
  std::string device;
  std::string ToJson() const;
  static NewAccount Parse(std::string_view body);
};

// A new account or a device joined to one. The token is shown this once; the service keeps
// only its hash.
struct AccountGranted {
  std::int64_t account = 0;
  std::string token;
  std::string ToJson() const;
  static AccountGranted Parse(std::string_view body);
};

struct PairingCode {
  std::string code;  // "ABCD-2345", see PairingCodes.h
  int expiresIn = 0;  // seconds
  std::string ToJson() const;
  static PairingCode Parse(std::string_view body);
};

struct PairingClaim {
  std::string code;  // as the player typed it; the service normalises it
  std::string device;
  std::string ToJson() const;
  static PairingClaim Parse(std::string_view body);
};

// A stored save: the head (GET /v1/save, a 409's body) or a kept revision (GET /v1/save/REV).
struct SaveBody {
  std::int64_t revision = 0;
  std::string text;     // "LH1:..."
  std::string device;   // the device that saved it
  std::string savedAt;  // when the service stored it, UTC, "2027-01-04T03:47:17Z"
  SaveSummary summary;
  std::string ToJson() const;
  static SaveBody Parse(std::string_view body);
};

struct SavePut {
  std::int64_t base = 0;  // the revision this save continues; 0 for the account's first
  std::string text;
  std::string device;
  std::string ToJson() const;
  static SavePut Parse(std::string_view body);
};

struct SaveAccepted {
  std::int64_t revision = 0;
  std::string ToJson() const;
  static SaveAccepted Parse(std::string_view body);
};

struct HistoryEntry {
  std::int64_t revision = 0;
  std::string device;
  std::string savedAt;
  SaveSummary summary;
};

struct History {
  std::vector<HistoryEntry> revisions;  // newest first, at most kKeptRevisions
  std::string ToJson() const;
  static History Parse(std::string_view body);
};

struct ErrorBody {
  std::string error;  // a short sentence; never a token, a path, SQL or a stack
  std::string ToJson() const;
  static ErrorBody Parse(std::string_view body);
};

// A device name fit to store: not empty, within kMaxDeviceBytes, valid UTF-8 without control
// characters. Throws ProtocolError otherwise.
void CheckDevice(std::string_view device);

}  // namespace longhaul::sync
