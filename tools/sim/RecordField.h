#pragma once

#include <string>
#include <string_view>

#include "game/core/StorageService.h"

namespace longhaul::sim {

// One field of a state record named as tests and the console name it ("ModelMoney._money"),
// read as a number from whatever record the store holds at the time.
class RecordField {
 public:
  // Throws std::invalid_argument when the address names no record field.
  explicit RecordField(std::string_view address);

  // Numbers and flags as a double; a text or array field reads as not-a-number.
  double Read() const;
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  const services::StorageService::Slot* slot_ = nullptr;
  const model::FieldInfo* field_ = nullptr;
};

}  // namespace longhaul::sim
