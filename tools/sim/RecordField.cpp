/*
 * Resolves a dotted address once, at construction, into a storage slot and a field of its schema,
 * then fetches the slot's record afresh on each read, giving not-a-number while there is none.
 */
#include "tools/sim/RecordField.h"

#include <limits>
#include <stdexcept>

namespace longhaul::sim {

RecordField::RecordField(std::string_view address) : address_(address) {
  const auto dot = address.find('.');
  if (dot != std::string_view::npos) {
    slot_ = services::StorageService::FindSlot(address.substr(0, dot));
    if (slot_) field_ = slot_->schema->Find(address.substr(dot + 1));
  }
  if (!field_) throw std::invalid_argument("no record field is named " + address_);
}

double RecordField::Read() const {
  const model::Record* record = slot_->peek();
  return record ? field_->number(*record) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace longhaul::sim
