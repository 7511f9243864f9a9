#pragma once

#include <string>
#include <vector>

#include "game/core/Record.h"

namespace longhaul::services {

// Values no game reaches, which only an edited or damaged save holds: a balance that is not a
// finite number, a level below zero. Once loaded they stay broken (no arithmetic turns
// -Infinity back into money), so a load starts such a field from its default and an import is
// refused with the field named.
class ValueRanges {
 public:
  ValueRanges() = delete;

  struct OutOfRange {
    const model::FieldInfo* field = nullptr;
    std::string value;  // as the player would read it: "-Infinity", "-3"
    bool notANumber = false;
  };
  static std::vector<OutOfRange> Find(const model::Record& record);
  // "ModelMoney._money is -Infinity" for the first of them.
  static std::string Describe(const model::Record& record, const OutOfRange& found);
};

}  // namespace longhaul::services
