#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace longhaul::sync {

// What a device remembers of its link between runs. It holds the device's token, so it is kept
// apart from everything the player carries around: never in a save text, a restore point or the
// log (the desktop keeps it in a file of its own in the state folder, the page in the browser's
// storage).
struct SyncState {
  std::string server;      // "http://127.0.0.1:8787"
  std::string account;
  std::string token;       // empty: this device is not linked
  std::string device;      // what the other devices call this one ("Desktop")
  std::int64_t base = 0;   // the revision this device's game continues
  // This device played (or its game was replaced) since `base`: a push is due, and a newer head
  // on the server means both games moved on.
  bool changed = true;
  std::int64_t lastSynced = 0;  // Unix seconds of the last answer that agreed with the server; 0: never

  bool linked() const { return !token.empty(); }

  std::string ToJson() const;
  // Throws SyncStateError for a text that is not one; the caller then starts unlinked.
  static SyncState FromJson(const std::string& text);
};

struct SyncStateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where the state is kept: a file on the desktop, the browser's storage on the page, memory in
// tests. Save throws std::runtime_error saying why it could not keep the state.
class SyncStateStore {
 public:
  virtual ~SyncStateStore() = default;
  virtual std::optional<std::string> Load() = 0;
  virtual void Save(const std::string& text) = 0;
  virtual void Erase() = 0;
};

class MemoryStateStore : public SyncStateStore {
 public:
  std::optional<std::string> Load() override { return text_; }
  void Save(const std::string& text) override { text_ = text; }
  void Erase() override { text_.reset(); }

 private:
  std::optional<std::string> text_;
};

}  // namespace longhaul::sync
